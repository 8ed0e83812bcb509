#pragma once

// Fixture files and helpers shared by the tests of the data-file reports.

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QtTest>

#include "ReportSamples.h"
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

// Collects what a form or the factory shows.
struct Messages {
    QStringList shown;
    std::function<void(const QString&)> sink() {
        return [this](const QString& m) { shown << m; };
    }
};

inline const char* kLoadFailure = "The panel report has characters incompatibles with the current character "
                                  "set. The report cannot be shown.";

} // namespace q4726::fixtures
