/*
 * Builds the sheet from top to bottom in call order: the constructor places the handle and any
 * heading or message, then addChoice() and addDivider() append below them. A click on a row
 * records that row's id in m_chosen and accepts the sheet. ask() copies the id out when the sheet
 * finishes, and hands it to the caller once exec() resumes.
 */
#include "views/widgets/action_sheet.h"

#include "theme/app_theme.h"
#include "theme/icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// A label inside a choice row: plain text that lets clicks through to the row.
QLabel *rowLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and a caption that looks like markup would be
    // rendered instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

ActionSheet::ActionSheet(QWidget *anyWidgetInWindow, const QString &title, const QString &message)
    : BottomSheet(anyWidgetInWindow)
{
    setObjectName(QStringLiteral("actionSheet"));
    contentLayout()->setSpacing(AppTheme::spaceS);
    auto *handle = new QFrame(content());
    handle->setObjectName(QStringLiteral("sheetHandle"));
    handle->setFixedSize(40, 4);
    AppTheme::setStyleProperty(handle, "divider", true);
    contentLayout()->addWidget(handle, 0, Qt::AlignHCenter);
    if (!title.isEmpty()) {
        auto *heading = new QLabel(title, content());
        heading->setObjectName(QStringLiteral("sheetTitle"));
        heading->setTextFormat(Qt::PlainText);
        AppTheme::setTextStyle(heading, AppTheme::TextStyle::TitleLarge);
        contentLayout()->addWidget(heading);
    }
    if (!message.isEmpty()) {
        auto *line = new QLabel(message, content());
        line->setObjectName(QStringLiteral("sheetMessage"));
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        AppTheme::setStyleProperty(line, "tone", QStringLiteral("muted"));
        contentLayout()->addWidget(line);
    }
}

// The id names the row, is found again by choice() and is what ask() answers, so it must not be
// empty: ask() takes an empty id for a dismissal.
QPushButton *ActionSheet::addChoice(const QString &id, const QString &iconName, const QString &title,
                                    const QString &subtitle, const QColor &iconColor)
{
    auto *row = new QPushButton(content());
    row->setObjectName(id + QStringLiteral("Choice"));
    row->setProperty("choiceId", id);
    // The button has no text of its own, as its captions are child labels, so a screen reader gets
    // them from here.
    row->setAccessibleName(title);
    row->setAccessibleDescription(subtitle);
    AppTheme::setStyleProperty(row, "variant", QStringLiteral("text"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(AppTheme::spaceS, AppTheme::spaceS, AppTheme::spaceS, AppTheme::spaceS);
    layout->setSpacing(AppTheme::spaceL);
    auto *icon = new QLabel(row);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setPixmap(
        Icons::icon(iconName, iconColor.isValid() ? iconColor : AppTheme::primary(), 24).pixmap(24));
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = rowLabel(title, row);
    AppTheme::setStyleProperty(titleLabel, "tone", QStringLiteral("text"));
    texts->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto *sub = rowLabel(subtitle, row);
        AppTheme::setStyleProperty(sub, "tone", QStringLiteral("muted"));
        texts->addWidget(sub);
    }
    layout->addLayout(texts, 1);
    // The row's height follows its labels, not the button's own one-line hint.
    row->setMinimumHeight(layout->sizeHint().height());
    // The id is captured by value because the reference ends with this call. It is stored before
    // accept(), since the handler in ask() reads it when the sheet finishes.
    connect(row, &QPushButton::clicked, this, [this, id] {
        m_chosen = id;
        accept();
    });
    contentLayout()->addWidget(row);
    m_choices.append(row);
    return row;
}

void ActionSheet::addDivider()
{
    auto *line = new QFrame(content());
    line->setFixedHeight(1);
    AppTheme::setStyleProperty(line, "divider", true);
    contentLayout()->addWidget(line);
}

QPushButton *ActionSheet::choice(const QString &id) const
{
    // With duplicate ids the row added first wins.
    for (auto *row : m_choices) {
        if (row->property("choiceId").toString() == id)
            return row;
    }
    return nullptr;
}

QCoro::Task<std::optional<QString>> ActionSheet::ask()
{
    // The result lives outside the sheet, which may already be deleted when exec() resumes, so no
    // member is read after the wait. Choosing "camera" puts "camera" here; Escape leaves it empty
    // and gives none.
    auto chosen = std::make_shared<QString>();
    connect(this, &Overlay::finished, this, [this, chosen](int result) {
        if (result == Accepted)
            *chosen = m_chosen;
    });
    co_await exec();
    if (chosen->isEmpty())
        co_return std::nullopt;
    co_return *chosen;
}

} // namespace brevanta
