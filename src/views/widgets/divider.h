#pragma once

#include <QString>
#include <QWidget>

namespace brevanta {

// A horizontal hairline, optionally broken in the middle by a short caption in small muted capitals
// ("OR SCAN UPI QR MANUALLY"). Usage:
//   layout->addWidget(new Divider(this));
//   layout->addWidget(new Divider(QStringLiteral("OR PAY BY CASH"), this));
// It takes no focus and no clicks.
class Divider : public QWidget
{
    Q_OBJECT
public:
    explicit Divider(QWidget *parent = nullptr);
    explicit Divider(const QString &caption, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};

} // namespace brevanta
