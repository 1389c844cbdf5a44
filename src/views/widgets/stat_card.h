#pragma once

#include "views/widgets/decorated_box.h"
#include "views/widgets/elided_label.h"

class QLabel;

namespace brevanta {

class Avatar;

// One figure of a summary row: a card with a bar in its accent colour along the left edge, a round
// tinted icon, a caption, the value in large type and an optional line under it. Usage:
//   auto *total = new StatCard(QStringLiteral("currency_rupee"), QStringLiteral("Total Paid"),
//                              AppTheme::primary(), this);
//   total->setValue(QStringLiteral("₹750"));
//   total->setDetail(QStringLiteral("Active"), AppTheme::successColor());   // empty text hides it
// Several side by side take equal widths in a ResponsiveBox. Texts are plain and wrap; the value and the
// line under it, often from the service, end in an ellipsis after two lines.
class StatCard : public DecoratedBox
{
    Q_OBJECT
public:
    StatCard(const QString &iconName, const QString &caption, const QColor &accent,
             QWidget *parent = nullptr);

    // The value in `color`, or in the theme's text colour when none is given.
    void setValue(const QString &text, const QColor &color = QColor());
    void setDetail(const QString &text, const QColor &color = QColor());

    QLabel *captionLabel() const { return m_caption; }
    // fullText() is the text set, text() the lines shown.
    ElidedLabel *valueLabel() const { return m_value; }
    ElidedLabel *detailLabel() const { return m_detail; }

private:
    Avatar *m_icon;
    QLabel *m_caption;
    ElidedLabel *m_value;
    ElidedLabel *m_detail;
};

} // namespace brevanta
