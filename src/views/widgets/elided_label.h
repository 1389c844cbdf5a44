#pragma once

#include <QLabel>

namespace brevanta {

// A one-line plain-text label that cuts its text with an ellipsis when it is wider than the room it
// gets. text() keeps the whole text; the accessible name and the tool tip carry it too.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }
    // Whether the text shown is cut.
    bool isElided() const { return m_elided; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateShown();

    QString m_fullText;
    bool m_elided = false;
};

} // namespace brevanta
