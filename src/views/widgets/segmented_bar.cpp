/*
 * Keeps an exclusive QButtonGroup of buttons whose ids are their positions, so a group id, an
 * index into m_segments and the argument of segmentChosen are the same number. setSegments()
 * rebuilds the buttons and checks the first. segmentChosen is wired to idClicked, which follows
 * clicks, so setCurrent() changes the choice without a signal. Each button keeps its whole label
 * apart from the text it draws and fits that text anew on a resize or a new label.
 */
#include "views/widgets/segmented_bar.h"

#include "theme/app_theme.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/elided_label.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QResizeEvent>

namespace brevanta {

namespace {

// A checkable button that cuts its label to its width.
class SegmentButton : public QPushButton
{
public:
    explicit SegmentButton(QWidget *parent)
        : QPushButton(parent)
    {
        setCheckable(true);
        setProperty("segment", true);
        // The width hint of the text is ignored and the minimum is 0, so equal stretch in the
        // bar's layout gives equal widths whatever the labels say.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumWidth(0);
    }

    void setLabel(const QString &label)
    {
        m_label = label;
        setAccessibleName(label);
        setToolTip(label.toHtmlEscaped());
        fit();
    }
    QString label() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPushButton::resizeEvent(event);
        fit();
    }

private:
    // Works from m_label and not from text(), so a button that grows gets back what was cut
    // before. The room is held at 0 or more, since a button narrower than its padding would give a
    // negative width.
    void fit()
    {
        // The style sheet's padding of a segment, on both sides.
        const int room = std::max(0, width() - 2 * AppTheme::spaceM);
        const QString shown = fontMetrics().horizontalAdvance(m_label) <= room
            ? m_label
            : ElidedLabel::wrapLines(m_label, font(), room, 2).join(QLatin1Char('\n'));
        // setText() asks for a new layout, so an unchanged caption is not set again during a
        // resize.
        if (literalCaption(shown) != text())
            setText(literalCaption(shown));
    }

    QString m_label;
};

} // namespace

SegmentedBar::SegmentedBar(QWidget *parent)
    : QFrame(parent)
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("segmentedBar"));
    AppTheme::setStyleProperty(this, "segmented", true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedBar::segmentChosen);
}

void SegmentedBar::setSegments(const QStringList &labels)
{
    // Leaving the group at once frees the ids for the new buttons, while deleteLater() keeps a
    // button alive long enough for this to be called from a slot of its own click.
    for (QPushButton *button : std::as_const(m_segments)) {
        m_group->removeButton(button);
        button->deleteLater();
    }
    m_segments.clear();
    for (int i = 0; i < labels.size(); ++i) {
        auto *button = new SegmentButton(this);
        button->setObjectName(QStringLiteral("segment%1").arg(i));
        button->setLabel(labels.at(i));
        m_group->addButton(button, i);
        static_cast<QHBoxLayout *>(layout())->addWidget(button, 1);
        m_segments << button;
    }
    // The group checks nothing by itself, so without this current() would be -1, as it is for an
    // empty list.
    if (!m_segments.isEmpty())
        m_segments.constFirst()->setChecked(true);
}

void SegmentedBar::setSegmentText(int index, const QString &label)
{
    // The cast holds because setSegments() alone fills m_segments, and only with SegmentButtons.
    if (index >= 0 && index < m_segments.size())
        static_cast<SegmentButton *>(m_segments.at(index))->setLabel(label);
}

QString SegmentedBar::segmentText(int index) const
{
    return index >= 0 && index < m_segments.size() ? static_cast<SegmentButton *>(m_segments.at(index))->label()
                                                   : QString();
}

void SegmentedBar::setCurrent(int index)
{
    if (index >= 0 && index < m_segments.size())
        m_segments.at(index)->setChecked(true);
}

int SegmentedBar::current() const
{
    return m_group->checkedId();
}

QPushButton *SegmentedBar::segment(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments.at(index) : nullptr;
}

} // namespace brevanta
