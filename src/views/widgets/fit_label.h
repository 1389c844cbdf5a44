#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace brevanta {

// One line of plain text that is never cut: when it is wider than the room it gets, it is drawn smaller
// until it fits (a counter's value on a narrow card). Usage:
//   auto *value = new FitLabel(this);
//   value->setFont(AppTheme::customFont(28, QFont::Bold));   // the largest size it is drawn at
//   value->setTextColor(AppTheme::textColor());
//   value->setText(QStringLiteral("₹12500.00"));
// The text is also its accessible name.
class FitLabel : public QWidget
{
    Q_OBJECT
public:
    explicit FitLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setTextColor(const QColor &color);
    void setAlignment(Qt::Alignment alignment);
    // The size the text is drawn at now, in pixels (for tests).
    int shownPixelSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont fittedFont() const;

    QString m_text;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace brevanta
