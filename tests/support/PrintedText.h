#pragma once
// What a printout says, read back from its PDF: its text lines (pdftotext in
// reading order), and the check that every name the chart's legend shows is
// on paper whole, not cut short.
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

#include <gtest/gtest.h>

// The text lines of the PDF at path; none when pdftotext is not installed.
inline std::optional<QStringList> PrintedLines(const QString& path)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return std::nullopt;
    QProcess reader;
    reader.start(pdftotext, {QStringLiteral("-raw"), path, QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished(10000));
    return QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every name the chart's legend shows (it shows none while hidden) is a
// line of paper; none is cut short.
inline testing::AssertionResult LegendPrintedWhole(const QChart& chart, const QStringList& paper)
{
    QStringList missing;
    for (QLegendMarker* marker : chart.legend()->markers())
        if (chart.legend()->isVisible() && marker->isVisible() && marker->series()->isVisible()
            && !paper.contains(marker->label()))
            missing << marker->label();
    if (missing.isEmpty() && !paper.join(u'|').contains(QChar(0x2026)))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "not on paper whole: " << missing.join(u", ").toStdString()
                                       << "; paper: " << paper.join(u'|').toStdString();
}
