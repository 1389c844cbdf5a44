#pragma once

#include <QString>

namespace brevanta {

// A tool tip that shows `text` exactly as written. Qt renders a tool tip that looks like HTML as rich
// text, and an escaped one that does not as its entities, so the text is escaped and marked as rich
// text; line breaks are kept. Usage: widget->setToolTip(plainToolTip(student.name));
inline QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<qt>") + escaped + QStringLiteral("</qt>");
}

} // namespace brevanta
