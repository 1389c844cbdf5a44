#pragma once

#include <QLabel>

namespace brevanta {

// A plain-text label that wraps onto at most a given number of lines and cuts the last one with an
// ellipsis when the text needs more. fullText() keeps the whole text, which the accessible name and,
// when cut, the tool tip carry too.
// Usage:
//   auto *name = new ClampedLabel(2, this);
//   name->setFullText(student.name.toUpper());
class ClampedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClampedLabel(int maxLines = 2, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    bool isElided() const { return m_elided; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The lines shown at a width, the last one cut when the text needs more than maxLines.
    QStringList linesFor(int width, bool *elided = nullptr) const;
    void updateShown();

    QString m_fullText;
    int m_maxLines;
    bool m_elided = false;
};

} // namespace brevanta
