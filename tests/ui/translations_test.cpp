// Every text of the program's own in the code has its Chinese translation:
// lupdate reads the sources into a copy of each .ts file, and a text that is
// new there, or still unfinished, fails.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Catalog {
    const char* ts;                    // in the repository
    std::vector<const char*> sources;  // the folders lupdate reads
};

// The source texts of `ts` without a finished translation.
std::vector<std::string> Untranslated(const QString& ts) {
    QFile file(ts);
    if (!file.open(QIODevice::ReadOnly)) return {"cannot read " + ts.toStdString()};
    std::vector<std::string> missing;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QStringLiteral("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QStringLiteral("translation")) {
            const QString type = xml.attributes().value(QStringLiteral("type")).toString();
            const QString text = xml.readElementText();
            if (type == QStringLiteral("obsolete") || type == QStringLiteral("vanished")) continue;
            if (type == QStringLiteral("unfinished") || text.isEmpty()) missing.push_back(source.toStdString());
        }
    }
    if (xml.hasError()) missing.push_back("malformed: " + xml.errorString().toStdString());
    return missing;
}

TEST(Translations, EveryTextInTheCodeHasAFinishedChineseTranslation) {
    const Catalog catalogs[] = {
        {"toolkit/translations/tavrolin_toolkit_zh_CN.ts", {"toolkit"}},
        {"ui/translations/tavrolin_ui_zh_CN.ts", {"ui/src", "ui/include"}},
    };
    const QString root = QStringLiteral(TAVROLIN_SOURCE_DIR) + QLatin1Char('/');
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (const Catalog& catalog : catalogs) {
        SCOPED_TRACE(catalog.ts);
        const QString copy = scratch.filePath(QFileInfo(QString::fromLatin1(catalog.ts)).fileName());
        ASSERT_TRUE(QFile::copy(root + QString::fromLatin1(catalog.ts), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        // What is in the repository is complete.
        EXPECT_EQ(Untranslated(copy), std::vector<std::string>{});
        // And the code holds no text it lacks.
        QStringList arguments{QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                              QStringLiteral("none"),    QStringLiteral("-extensions"),  QStringLiteral("cpp,h")};
        for (const char* folder : catalog.sources) arguments << root + QString::fromLatin1(folder);
        arguments << QStringLiteral("-ts") << copy;
        QProcess lupdate;
        lupdate.start(QStringLiteral(TAVROLIN_LUPDATE), arguments);
        ASSERT_TRUE(lupdate.waitForFinished(60000)) << lupdate.errorString().toStdString();
        ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
        EXPECT_EQ(Untranslated(copy), std::vector<std::string>{})
            << "texts in the code without a Chinese translation: run the update_translations target and "
               "translate them in the .ts file";
    }
}

}  // namespace
