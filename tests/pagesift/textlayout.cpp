/*
 * Builds paragraph text for PDF test specs. addParagraph fills lines greedily, measuring each
 * candidate line with textWidth on a probe run, and appends one run per line while moving the
 * baseline down by the pitch. numberedWords makes distinct words so a test can tell which words
 * landed on which line.
 */
#include "textlayout.h"

namespace testpdf {

QStringList addParagraph(PageSpec& page, const QStringList& words, const paragraphStyle& style, double& y)
{
    // With pitch 0 and size 11 the baseline step is 13.2.
    const double pitch = style.pitch > 0 ? style.pitch : 1.2 * style.size;
    TextRun probe;
    probe.size = style.size;
    probe.font = style.font;
    QStringList lines;
    QString current;
    for (const QString& word : words) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        probe.text = candidate;
        // Only the first line loses the indent from its room; later lines get the full width.
        const double room = style.width - (lines.isEmpty() ? style.indent : 0);
        // A word starts a new line only when the current line already holds one, so a single word
        // wider than the room still gets a line of its own.
        if (!current.isEmpty() && textWidth(probe) > room) {
            lines << current;
            current = word;
        } else {
            current = candidate;
        }
    }
    if (!current.isEmpty())
        lines << current;
    for (int i = 0; i < lines.size(); ++i) {
        TextRun run = probe;
        run.text = lines[i];
        run.x = style.x + (i == 0 ? style.indent : 0);
        run.y = y;
        page.runs << run;
        // After the loop y lies one pitch below the last baseline; with no words nothing is added
        // and y is unchanged.
        y -= pitch;
    }
    return lines;
}

QStringList numberedWords(const QString& stem, int count, int first)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << stem + QString::number(first + i);
    return words;
}

} // namespace testpdf
