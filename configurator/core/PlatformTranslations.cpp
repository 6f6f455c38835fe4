#include "configurator/core/PlatformTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

QString platformLanguageCode(const QString &libraryName)
{
    static const std::pair<const char *, const char *> codes[] = {
        {"ITA", "it"}, {"ENG", "en"},    {"FRA", "fr"}, {"GER", "de"},
        {"SPA", "es"}, {"POR", "pt_PT"}, {"FIA", "nl"}};
    const QString suffix = libraryName.right(3).toUpper();
    for (const auto &[library, code] : codes)
        if (suffix == QLatin1String(library))
            return QString::fromLatin1(code);
    return QString();
}

bool installPlatformTranslations(const QString &libraryName)
{
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString code = platformLanguageCode(libraryName);
    if (code.isEmpty() || code == QLatin1String("en"))
        return false;
    auto translator = std::make_unique<QTranslator>();
    // "qt_<code>" gathers the catalogues of every Qt module (qtbase among them).
    if (!translator->load(QStringLiteral("qt_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}
