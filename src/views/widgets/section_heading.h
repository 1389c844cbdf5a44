#pragma once

#include "theme/app_theme.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace brevanta {

class IconLabel;

// The heading of a tab or of a section in it: a Material icon and a title, optionally a line of text
// under them, and widgets at the right end of the title row (a count badge, a button). Usage:
//   auto *heading = new SectionHeading(QStringLiteral("receipt_long"), QStringLiteral("My Receipts"),
//                                      AppTheme::TextStyle::HeadlineMedium, this);
//   heading->setSubtitle(QStringLiteral("Download your receipts."));
//   heading->addTrailingWidget(countBadge);
// The title wraps when the row is too narrow, or with TitleMode::Elide stays on one line and is cut
// with an ellipsis. Narrower than 480 (setTrailingBelowWidth) the trailing widgets move under the
// title, so a long title keeps its room. Texts are plain.
class SectionHeading : public QWidget
{
    Q_OBJECT
public:
    enum class TitleMode { Wrap, Elide };

    SectionHeading(const QString &iconName, const QString &title,
                   AppTheme::TextStyle style = AppTheme::TextStyle::TitleLarge, QWidget *parent = nullptr,
                   TitleMode mode = TitleMode::Wrap);

    void setTitle(const QString &title);
    QString title() const;
    // An empty text hides the line.
    void setSubtitle(const QString &text);
    void setIconColor(const QColor &color);
    void addTrailingWidget(QWidget *widget);
    void setTrailingBelowWidth(int width);
    bool isTrailingBelow() const;

    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    IconLabel *icon() const { return m_icon; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTrailing();

    IconLabel *m_icon;
    QLabel *m_title;
    QLabel *m_subtitle;
    QHBoxLayout *m_row;
    QVBoxLayout *m_column;
    QWidget *m_trailing;
    QHBoxLayout *m_trailingLayout;
    int m_trailingBelow = 480;
};

} // namespace brevanta
