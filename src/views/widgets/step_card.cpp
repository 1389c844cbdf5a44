/*
 * Shows a numbered form step: a circle and the title texts in a header, with a content area below
 * that callers fill through contentLayout(). setStepEnabled changes the circle, the content's
 * input and the fade together, and the constructor leaves all three in the enabled state.
 */
#include "views/widgets/step_card.h"

#include "theme/app_theme.h"
#include "views/widgets/wrapped_label.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace brevanta {

// The step's number in a 30-pixel circle: filled in the primary colour with a white number, or
// outlined with the number in the primary colour.
class StepNumber : public QWidget
{
public:
    StepNumber(int number, QWidget *parent)
        : QWidget(parent)
        , m_number(number)
    {
        setFixedSize(30, 30);
        setFont(AppTheme::customFont(14, QFont::Bold));
    }
    void setFilled(bool filled)
    {
        m_filled = filled;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 1.5-pixel outline reaches 0.75 pixels beyond this circle, so an inset of one keeps
        // it from being cut off.
        const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::primary());
        } else {
            p.setPen(QPen(AppTheme::primary(), 1.5));
            p.setBrush(Qt::NoBrush);
        }
        p.drawEllipse(circle);
        // Text is drawn with the pen, which the filled branch has switched off, so the number
        // needs one of its own.
        p.setPen(m_filled ? QColor(Qt::white) : AppTheme::primary());
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
    // Must match the initial StepCard::m_enabled: setStepEnabled returns early when the state is
    // unchanged and would not correct a difference.
    bool m_filled = true;
};

// Members are initialised in the order the class declares them, so m_content has to stay declared
// before m_contentLayout, which is built on it.
StepCard::StepCard(int number, const QString &title, QWidget *parent)
    : Card(parent)
    , m_number(new StepNumber(number, this))
    , m_title(new WrappedLabel(title, this))
    , m_subtitle(new WrappedLabel(this))
    , m_content(new QWidget(this))
    , m_contentLayout(new QVBoxLayout(m_content))
    , m_fade(new QGraphicsOpacityEffect(this))
{
    m_title->setObjectName(QStringLiteral("stepTitle"));
    m_subtitle->setObjectName(QStringLiteral("stepSubtitle"));
    for (QLabel *label : {m_title, m_subtitle}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    m_title->setFont(AppTheme::customFont(16, QFont::Bold));
    m_subtitle->setFont(AppTheme::customFont(11));
    AppTheme::setStyleProperty(m_subtitle, "tone", QStringLiteral("muted"));

    auto *header = new QHBoxLayout;
    header->setSpacing(AppTheme::spaceM);
    header->addWidget(m_number, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    header->addLayout(texts, 1);
    // The qualified call is needed because StepCard's own contentLayout() hides the base one and
    // returns the inner layout meant for callers.
    Card::contentLayout()->setSpacing(AppTheme::spaceL);
    Card::contentLayout()->addLayout(header);
    // Without this, the style's default layout margins would indent the content against the
    // header.
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(AppTheme::spaceM);
    Card::contentLayout()->addWidget(m_content);

    m_fade->setOpacity(1.0);
    m_fade->setEnabled(false);
    // The card now owns the effect, and installing another would delete this one and leave m_fade
    // dangling; that is why setStepEnabled only switches it on and off.
    setGraphicsEffect(m_fade);
}

void StepCard::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

QString StepCard::subtitle() const
{
    return m_subtitle->text();
}

void StepCard::setStepEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_number->setFilled(enabled);
    // Disabling the container also disables the widgets callers have put in it, while the header
    // stays enabled.
    m_content->setEnabled(enabled);
    // Only a faded step pays for the effect's offscreen rendering.
    m_fade->setOpacity(enabled ? 1.0 : 0.45);
    m_fade->setEnabled(!enabled);
}

} // namespace brevanta
