// Conditions and actions become elements, with their string-variable declarations.
#include "compiler/RCompiler.h"
#include "compiler/RCompilerIds.h"
#include "compiler/RowValues.h"

#include "platform/base/AppError.h"
#include "platform/db/DbConnection.h"

#include <algorithm>

namespace {
// Catalogue objects with a compile rule of their own.

bool isBlank(const QVariant &v)
{
    // A QVariant holding the number 0 is not blank, because its text "0" is not empty; only a null
    // value or empty text counts.
    return v.isNull() || v.toString().isEmpty();
}

// Pads on the left with zeros to at least three characters: 7 gives "007" and 1234 stays "1234".
// The only caller passes an absolute value, so no minus sign reaches the padding.
QString threeDigits(qint64 v)
{
    return QString::number(v).rightJustified(3, QLatin1Char('0'));
}
} // namespace

// Resets the shared string-variable counter to 1, clears every element set, and then fills set 1
// from the conditions table and set 6 from the actions table. WriteLogic and WriteActions later
// read exactly these two slots.
void RCompiler::CompileAreas()
{
    CompilerState &s = compilerState();
    s.gStringVarCount = 1;
    for (auto &set : s.gElementSets)
        set.reset();
    s.gElementSets[1] = std::make_unique<Elementi>();
    raise(message(0), kPhase);
    // Conditions are compiled before actions, so condition string variables get the lowest numbers
    // and action variables carry on from where they stop.
    CompileElements(QStringLiteral("TMP_COND_OK"), *s.gElementSets[1]);
    s.gElementSets[6] = std::make_unique<Elementi>();
    raise(message(2), kPhase);
    CompileElements(QStringLiteral("TMP_STEP_ACT"), *s.gElementSets[6]);
}

// Turns each row of the table, in ORDINE order, into one Elemento keyed by its ID. Each row's
// frame is built from the CHI, COSA and DOVE catalogue values, and most elements also declare a
// numbered string variable. A failed lookup aborts the compile through fail with a code that names
// the missing part.
void RCompiler::CompileElements(const QString &table, Elementi &collection)
{
    CompilerState &s = compilerState();
    // Only this exact table name selects the condition branch; any other table is compiled as
    // actions.
    const bool conditions = table == QLatin1String("TMP_COND_OK");
    const RowSet rows =
        query(QStringLiteral("SELECT * from %1 ORDER BY ORDINE").arg(DbConnection::quoteIdentifier(table)));
    for (int r = 0; r < rows.rows.size(); ++r) {
        const QVariant chiKey = rows.value(r, QStringLiteral("CHI_KEY"));
        // A row without CHI_KEY yields no element and uses no string variable.
        if (chiKey.isNull())
            continue;
        const qint32 object = rowLong(rows, r, QStringLiteral("ID_OBJ"));
        const QString id = rows.value(r, QStringLiteral("ID")).toString();
        const QVariant keyOpt = rows.value(r, QStringLiteral("KEY_OPT"));

        const auto who = GetFieldValue(QStringLiteral("ANA_CHI"), QStringLiteral("ID_CHI"), chiKey,
                                       QStringLiteral("OPEN_CHI"));
        if (!who)
            fail(9);
        // The default frame starts from the OPEN_CHI value: a who of "1" gives "*1".
        QString frame = QLatin1Char('*') + *who;

        const QVariant cosaKey = rows.value(r, QStringLiteral("COSA_KEY"));
        if (cosaKey.isNull())
            fail(10);
        QString what;
        QString secondWhat;
        // A random delay needs two COSA values: one from COSA_KEY and one from the id held in
        // PARAM_2. Both go into the frame.
        if (object == kObjRandomDelay) {
            const auto w1 = GetFieldValue(QStringLiteral("ANA_COSA"), QStringLiteral("ID_COSA"), cosaKey,
                                          QStringLiteral("OPEN_COSA"));
            const auto w2 =
                GetFieldValue(QStringLiteral("ANA_COSA"), QStringLiteral("ID_COSA"),
                              rows.value(r, QStringLiteral("PARAM_2")), QStringLiteral("OPEN_COSA"));
            if (!w1 || !w2)
                fail(10);
            what = *w1;
            secondWhat = *w2;
            frame += QLatin1Char('*') + what + QLatin1Char('*') + secondWhat;
        } else if (object != kObjTime) {
            const auto w = GetFieldValue(QStringLiteral("ANA_COSA"), QStringLiteral("ID_COSA"), cosaKey,
                                         QStringLiteral("OPEN_COSA"));
            // kObjValue tolerates a missing COSA: what becomes empty, but the frame still receives
            // its '*' separator.
            if (!w && object != kObjValue)
                fail(10);
            what = w.value_or(QString());
            frame += QLatin1Char('*') + what;
        }

        const QVariant doveKey = rows.value(r, QStringLiteral("DOVE_KEY"));
        // DOVE_KEY is required even for objects whose where comes from KEY_OPT.
        if (doveKey.isNull())
            fail(11);
        QString where;
        QString secondNumber;
        if (object == kObjRandomDelay) {
            // For a random delay, KEY_OPT becomes where and PARAM_1 becomes the second number;
            // both must be non-blank.
            if (isBlank(keyOpt) || isBlank(rows.value(r, QStringLiteral("PARAM_1"))))
                fail(31);
            where = keyOpt.toString();
            secondNumber = rows.value(r, QStringLiteral("PARAM_1")).toString();
        } else if (object == kObjStatement || object == kObjTime) {
            if (isBlank(keyOpt))
                fail(31);
            where = keyOpt.toString();
        } else {
            const auto w = GetFieldValue(QStringLiteral("ANA_DOVE"), QStringLiteral("ID_DOVE"), doveKey,
                                         QStringLiteral("OPEN_DOVE"));
            // A catalogue where is extended by level and interface. Only the three NoWhere objects
            // accept a missing DOVE, and they keep an empty where.
            if (w) {
                where = *w;
                where = levelledWhere(rows, r, where);
            } else if (object != kObjNoWhere33 && object != kObjNoWhere41 && object != kObjNoWhere28) {
                fail(11);
            }
        }
        // Built before kObjValue rewrites where, so the default frame keeps the plain value: frame
        // "*1*2" with where "15" gives "*1*2*15##".
        const QString defaultFrame = frame + QLatin1Char('*') + where + QStringLiteral("##");

        // A PARAM_1 above 1 prefixes where with PARAM_1 minus 1, padding a one-character where
        // with "0". Where "5" with PARAM_1 3 gives "205", and where "15" with PARAM_1 2 gives
        // "115". A PARAM_1 of 1 or less leaves where unchanged.
        if (object == kObjValue) {
            const qint32 p1 = rowLong(rows, r, QStringLiteral("PARAM_1"));
            if (p1 > 1)
                where = QString::number(qint64(p1) - 1) +
                        (where.size() == 1 ? QStringLiteral("0") : QString()) + where;
        }

        Elemento *e = collection.Add(id);
        e->IDObject = object;
        e->Key = id;
        e->Position = rows.value(r, QStringLiteral("ORDINE")).toInt();
        const QString who_ = *who;

        if (conditions) {
            // A time condition stores KEY_OPT as its request. It declares no string variable, so
            // the counter does not advance.
            if (object == kObjTime) {
                e->IDType = tpCustom;
                e->ReqStatus = keyOpt.toString();
                continue;
            }
            const std::array<qint32, 5> p = rowParams(rows, r);
            const QString f = CompileOpenRule(object, cosaKey.toString(), who_, what, where, p, defaultFrame,
                                              QStringLiteral("COND_OK_AREA"));
            // For who "1" and where "15" the request is "*#1*15". The branches below add their own
            // ending.
            const QString request = QStringLiteral("*#") + who_ + QLatin1Char('*') + where;
            // Dimmer42 answers with the bare where for COSA 261 and with the compiled frame
            // otherwise. Dimmer43 reverses the roles: the compiled frame is the request and where
            // is the answer.
            if (object == kObjDimmer42) {
                e->ReqStatus = request + QStringLiteral("##");
                e->AnsReqStatus = cosaKey.toString() == QLatin1String("261") ? where : f;
            } else if (object == kObjDimmer43) {
                e->ReqStatus = f;
                e->AnsReqStatus = where;
            } else if (object == kObjValue) {
                e->ReqStatus = request + QStringLiteral("*0##");
                e->AnsReqStatus = f;
            } else if (object == kObjTempProbe) {
                e->ReqStatus = request + QStringLiteral("*5##");
                e->AnsReqStatus = f;
            } else {
                e->ReqStatus = request + QStringLiteral("##");
                e->AnsReqStatus = f;
            }
            e->COSA = cosaKey.toString();
            // The request and answer take consecutive numbers: with the counter at 3, the request
            // is variable 3, the answer is 4, and the counter ends at 5.
            e->IDReqStatus = s.gStringVarCount;
            s.AddNumbered(StringVarName(e->IDReqStatus) + QLatin1Char('=') + QLatin1Char('"') + e->ReqStatus +
                          QLatin1Char('"'));
            s.gStringVarCount += 1;
            // kObjValue keeps the rewritten where and the first three parameters but declares no
            // answer variable, so it uses only one number.
            if (object == kObjValue) {
                e->DOVE = where;
                e->Param1 = p[0];
                e->Param2 = p[1];
                e->Param3 = p[2];
                continue;
            }
            e->IDAnsReqStatus = s.gStringVarCount;
            s.AddNumbered(StringVarName(e->IDAnsReqStatus) + QLatin1Char('=') + QLatin1Char('"') +
                          e->AnsReqStatus + QLatin1Char('"'));
            s.gStringVarCount += 1;
            continue;
        }

        // A random delay becomes a literal SLEEPRANDOM line with no string variable. Both numbers
        // are written with a trailing '%' and both COSA values inside quotes.
        if (object == kObjRandomDelay) {
            e->IDType = tpCustom;
            e->OpenValue = QStringLiteral("SLEEPRANDOM(%1%,\"%2\",%3%,\"%4\")")
                               .arg(where, what, secondNumber, secondWhat);
            continue;
        }
        // A statement uses the who value as the name of the call, with where and what as its
        // arguments.
        if (object == kObjStatement) {
            e->IDType = tpCustom;
            e->OpenValue = who_ + QStringLiteral("(%1%,\"%2\")").arg(where, what);
            continue;
        }
        // All other actions are compiled against ACT_AREA and stored as a string variable.
        // WriteActions emits these as OWRITE lines.
        const std::array<qint32, 5> p = rowParams(rows, r);
        e->OpenValue = CompileOpenRule(object, cosaKey.toString(), who_, what, where, p, defaultFrame,
                                       QStringLiteral("ACT_AREA"));
        e->IDType = tpOpen;
        e->IDOpenValue = s.gStringVarCount;
        s.AddNumbered(StringVarName(e->IDOpenValue) + QLatin1Char('=') + QLatin1Char('"') + e->OpenValue +
                      QLatin1Char('"'));
        s.gStringVarCount += 1;
    }
}

// Fills the OPEN_FIELD_1..10 template found for the object, COSA id and area column. It returns
// defaultFrame when no template exists or the lookup throws. A query error is not cached, so the
// same key is queried again on its next use.
QString RCompiler::CompileOpenRule(qint32 object, const QString &whatId, const QString &who,
                                   const QString &what, const QString &where, const std::array<qint32, 5> &p,
                                   const QString &defaultFrame, const QString &areaColumn) const
{
    // The catalogue does not change during a compile: each template is looked up once.
    const QString cacheKey = QStringLiteral("%1\n%2\n%3").arg(QString::number(object), whatId, areaColumn);
    auto cached = mRules.constFind(cacheKey);
    if (cached == mRules.constEnd()) {
        RowSet found;
        try {
            found = query(
                QStringLiteral("SELECT * FROM ANA_OPEN_RULE_COMPILE WHERE ID_OBJ=? AND ID_COSA=? AND %1=1")
                    .arg(DbConnection::quoteIdentifier(areaColumn)),
                {object, whatId});
        } catch (const AppError &) {
            return defaultFrame;
        }
        // An empty result is cached too, so a missing template costs only one query per key.
        cached = mRules.insert(cacheKey, found);
    }
    const RowSet &rule = *cached;
    if (rule.rows.isEmpty())
        return defaultFrame;

    QString frame;
    // Each field is uppercased before matching, so templates written in any case still match. Only
    // the first kind of token found in a field is substituted, in the order ID_CHI, ID_COSA,
    // ID_DOVE, PARAM1, PARAM2..5, and every occurrence of that token is replaced.
    for (int i = 1; i <= 10; ++i) {
        const QVariant v = rule.value(0, QStringLiteral("OPEN_FIELD_%1").arg(i));
        if (v.isNull())
            continue;
        QString t = v.toString().toUpper();
        if (t.contains(QLatin1String("ID_CHI"))) {
            t.replace(QLatin1String("ID_CHI"), who);
        } else if (t.contains(QLatin1String("ID_COSA"))) {
            t.replace(QLatin1String("ID_COSA"), what);
        } else if (t.contains(QLatin1String("ID_DOVE"))) {
            t.replace(QLatin1String("ID_DOVE"), where);
        } else if (t.contains(QLatin1String("PARAM1"))) {
            QString p1 = QString::number(p[0]);
            // Signed objects write a sign digit and then a three-digit magnitude: 25 gives "0025"
            // and -7 gives "1007".
            if (object == kObjSigned34 || object == kObjSigned37)
                p1 =
                    (p[0] >= 0 ? QStringLiteral("0") : QStringLiteral("1")) + threeDigits(qAbs(qint64(p[0])));
            t.replace(QLatin1String("PARAM1"), p1);
        } else {
            for (int k = 2; k <= 5; ++k) {
                const QString token = QStringLiteral("PARAM%1").arg(k);
                if (t.contains(token)) {
                    // PARAMk maps to p[k-1]. The loop stops at the first token found in the field.
                    t.replace(token, QString::number(p[size_t(k - 1)]));
                    break;
                }
            }
        }
        // A field left empty, for example by an empty what, is dropped along with its '*'
        // separator.
        if (!t.isEmpty())
            frame += QLatin1Char('*') + t;
    }
    frame += QStringLiteral("##");

    if (object == kObjDimmer43 || object == kObjDimmer44) {
        frame = frame.toUpper();
        if (frame.contains(QLatin1Char('V'))) {
            // Every 'V' takes p[0]*60+p[1], clamped to 1..254: 2 and 30 give 150, 5 and 0 give
            // 254, and 0 and 0 give 1.
            const qint64 speed = std::clamp<qint64>(qint64(p[0]) * 60 + p[1], 1, 254);
            frame.replace(QLatin1Char('V'), QString::number(speed));
        }
        if (frame.contains(QLatin1Char('X'))) {
            // X is 100 when what starts with '1' and 0 when it starts with '0'. Otherwise it is
            // p[2], plus 100 for COSA 265 or 310: a p[2] of 40 with COSA 265 gives 140.
            qint64 x = p[2];
            if (what.startsWith(QLatin1Char('1')))
                x = 100;
            else if (what.startsWith(QLatin1Char('0')))
                x = 0;
            else if (whatId == QLatin1String("265") || whatId == QLatin1String("310"))
                x = qint64(p[2]) + 100;
            frame.replace(QLatin1Char('X'), QString::number(x));
        }
    } else if (object == kObjClock48) {
        frame = frame.toUpper();
        // The frame is uppercased first, so lowercase tokens in the template are matched as well.
        frame.replace(QLatin1String("ORE"), QString::number(p[0]));
        frame.replace(QLatin1String("MINUTI"), QString::number(p[1]));
        frame.replace(QLatin1String("SECONDI"), QString::number(p[2]));
    }
    return frame;
}

QString RCompiler::levelledWhere(const RowSet &rows, int r, const QString &where) const
{
    // Row sets without a LEVEL_KEY column, such as the trigger tables, keep the catalogue where.
    if (rows.columnIndex(QStringLiteral("LEVEL_KEY")) < 0)
        return where;
    try {
        return ExtendWhere(where, rowLong(rows, r, QStringLiteral("LEVEL_KEY")),
                           rowLong(rows, r, QStringLiteral("ADD_INT")));
    } catch (const AppError &) {
        // No level or interface: the WHERE stays as the catalogue has it.
        return where;
    }
}

QString RCompiler::ExtendWhere(const QString &where, qint32 levelKey, qint32 interfaceNumber) const
{
    // A level key below 1 means no extension and skips the query.
    if (levelKey < 1)
        return where;
    RowSet ext;
    try {
        ext = query(QStringLiteral("SELECT * FROM ANA_RULE_OPEN_EXT WHERE ID_OPEN_EXT =?"), {levelKey});
    } catch (const AppError &) {
        return where;
    }
    if (ext.rows.isEmpty())
        return where;
    // Appends PREFIX_LEVEL and LEVEL_OPEN. An interface number above 0 then adds PREFIX_ADD and
    // the number zero-padded to NUM_DIGIT_ADD: with width 2, interface 3 gives "03" and 123 stays
    // "123". qMax keeps the padding from going negative.
    QString result = where + ext.value(0, QStringLiteral("PREFIX_LEVEL")).toString() +
                     ext.value(0, QStringLiteral("LEVEL_OPEN")).toString();
    if (interfaceNumber > 0) {
        const QString digits = QString::number(interfaceNumber);
        const int width = ext.value(0, QStringLiteral("NUM_DIGIT_ADD")).toInt();
        result += ext.value(0, QStringLiteral("PREFIX_ADD")).toString() +
                  QString(qMax(0, width - int(digits.size())), QLatin1Char('0')) + digits;
    }
    return result;
}
