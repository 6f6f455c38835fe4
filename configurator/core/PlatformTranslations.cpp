#include "configurator/core/PlatformTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>
#include <memory>
#include <vector>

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

namespace {

// The catalogues of a language, in the order they are installed: the last installed is asked
// first. "qt_<code>" gathers the catalogues of every Qt module (qtbase among them); the
// European Portuguese one is an old catalogue of its own without the texts of Qt 6's standard
// buttons and dialogs, which therefore come from the Brazilian qtbase catalogue beneath it.
QStringList platformCatalogues(const QString &code)
{
    if (code == QLatin1String("pt_PT"))
        return {QStringLiteral("qtbase_pt_BR"), QStringLiteral("qt_pt_PT")};
    return {QStringLiteral("qt_") + code};
}

} // namespace

bool installPlatformTranslations(const QString &libraryName)
{
    static std::vector<std::unique_ptr<QTranslator>> installed;
    for (const auto &translator : installed)
        QCoreApplication::removeTranslator(translator.get());
    installed.clear();
    const QString code = platformLanguageCode(libraryName);
    if (code.isEmpty() || code == QLatin1String("en"))
        return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &catalogue : platformCatalogues(code)) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(catalogue, folder))
            continue;
        QCoreApplication::installTranslator(translator.get());
        installed.push_back(std::move(translator));
    }
    return !installed.empty();
}
