#pragma once

// Fixture files and helpers shared by the tests of the data-file reports.

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QtTest>

#include "ReportSamples.h"
#include "model/Prompter.h"
#include "reports/ReportDocument.h"

namespace q4726::fixtures {

inline QString reportData(const QString& name) {
    return QStringLiteral(Q4726_TEST_DATA "/reports/") + name;
}

// The time every report under test prints in its heading, and how it reads.
inline QDateTime printTime() {
    return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
}
inline QString printTimeText() {
    return QStringLiteral("05/03/2024 14:30:15");
}

// Every line of every page, cells joined by "|".
inline QStringList allLines(const ReportDocument& doc) {
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        out += samples::joinedLines(doc, p);
    return out;
}

// The backgrounds of the bands with that name, in order, as "W" (white) and "G" (grey).
inline QString rowShades(const ReportDocument& doc, const QString& band) {
    QString out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const LaidOutBand& b : doc.page(p).bands) {
            if (b.name == band)
                out += b.background == QColor(Qt::white) ? QLatin1Char('W') : QLatin1Char('G');
        }
    }
    return out;
}

// The program's prompter while it lives; the one installed before comes back after.
class InstalledPrompter : public IPrompter {
public:
    InstalledPrompter() : m_previous(prompter()) { setPrompter(this); }
    ~InstalledPrompter() override { setPrompter(m_previous); }
    InstalledPrompter(const InstalledPrompter&) = delete;
    InstalledPrompter& operator=(const InstalledPrompter&) = delete;

private:
    IPrompter* m_previous;
};

// Collects what the forms and the factory show while it lives.
struct Messages : InstalledPrompter {
    QStringList shown;
    QList<TPromptKind> kinds;
    TPromptButton ask(TPromptKind kind, const QString&, const QString& text, uint32_t) override {
        shown << text;
        kinds << kind;
        return pbOk;
    }
};

// Fails the running test on any message shown while it lives.
struct NoMessages : InstalledPrompter {
    TPromptButton ask(TPromptKind, const QString&, const QString& text, uint32_t) override {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message: ") + text), __FILE__, __LINE__);
        return pbNone;
    }
};

inline const char* kLoadFailure = "The panel report has characters incompatibles with the current character "
                                  "set. The report cannot be shown.";

} // namespace q4726::fixtures
