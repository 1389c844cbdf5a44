#pragma once

#include "theme/app_theme.h"
#include "views/widgets/elided_label.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace brevanta {

// Small helpers for screens built in code. Usage:
//   QLabel *plan = plainLabel(booking.planName.value_or(fallback), card, QStringLiteral("receiptPlan"));
//   QLabel *caption = plainLabel(QStringLiteral("TOTAL"), card, QStringLiteral("totalCaption"), false,
//                                {.font = AppTheme::customFont(11, QFont::DemiBold), .tone = "muted"});
//   clearLayout(m_rowsLayout);     // before filling a short list of rows again

// How a label looks besides its text; what is left unset stays as the label and the style sheet have it.
// A text style sets the font, so a font given too goes over the style's.
struct LabelLook
{
    std::optional<AppTheme::TextStyle> style = std::nullopt;
    std::optional<QFont> font = std::nullopt;
    QColor color = {}; // the text's colour (AppTheme::setTextColor); invalid for none
    QString tone = {}; // the style sheet's tone ("muted", "text", "success" ...); empty for none
    Qt::Alignment alignment = {};
    // The look of the kit's field captions, for a caption over a control that is no kit field (a combo
    // box, a text area); its buddy is the control.
    bool fieldCaption = false;
};

// A label that shows its text as typed (never as rich text), wrapping unless `wrap` is false; a
// WrappedLabel, so that its wrapped text is measured once per width.
QLabel *plainLabel(const QString &text, QWidget *parent, const QString &objectName = {}, bool wrap = true,
                   const LabelLook &look = {});

// How wide a label for a text from the service asks to be.
enum class LabelWidth {
    OfText, // as wide as its text where there is room
    FillsRoom, // all the room its layout has, its text at the start of it
};

// A label for a text from the service (a name, a mobile, a reference), whatever its length: it wraps,
// inside a word too when one word alone is wider than the room, up to `maxLines` lines, the last one cut
// with an ellipsis (the whole text in the tool tip); it is never wider than its window. setText through
// the pointer sets the whole text:
//   m_plan = serviceTextLabel(card, QStringLiteral("currentPlan"), 2);
//   m_plan->setText(booking.planName.value_or(QStringLiteral("Standard Plan")));
//   m_name = serviceTextLabel(this, QStringLiteral("approvalName"), ElidedLabel::nameLines, {},
//                             LabelWidth::FillsRoom);
ElidedLabel *serviceTextLabel(QWidget *parent, const QString &objectName,
                              int maxLines = ElidedLabel::allLines, const LabelLook &look = {},
                              LabelWidth width = LabelWidth::OfText);

// A Material icon drawn as a picture `size` pixels square in a label, for an icon that is decoration only
// (IconLabel draws it as a glyph instead). With `fixedSize` the label is exactly as big as the picture;
// an empty name leaves the label without a picture until setIconPicture:
//   row->addWidget(iconPictureLabel(QStringLiteral("lock"), AppTheme::mutedText(), 18, box));
QLabel *iconPictureLabel(const QString &name, const QColor &color, int size, QWidget *parent,
                         bool fixedSize = true);
void setIconPicture(QLabel *label, const QString &name, const QColor &color, int size);

// The search field over a list: the search icon before the text, the hint as its placeholder (on more
// lines than one where the field is too narrow for it) and, without its trailing dots, as its accessible
// name. The screen connects its text to what it searches:
//   m_search = searchField(QStringLiteral("Search student..."), QStringLiteral("attendanceSearch"), card);
//   connect(m_search, &QLineEdit::textChanged, m_list->proxy(), &RecordFilterProxy::setSearchText);
QLineEdit *searchField(const QString &hint, const QString &objectName, QWidget *parent);

// A caption as a button's text, shown as it stands: Qt reads an "&" in a button's text as the mark of a
// keyboard shortcut (the "&" vanishes, the next letter is underlined and Alt with it clicks the button),
// so each "&" is doubled. The kit's buttons, tiles and chips do this themselves; screens pass a caption
// unchanged:
//   auto *confirm = new BusyButton(QStringLiteral("Confirm & Change Plan"), this);
QString literalCaption(const QString &caption);
// The caption a button's text shows: literalCaption undone.
QString shownCaption(const QString &buttonText);
// The width a push button spends beside its caption's text on one line (padding, icon): its hint less
// the text. A button that draws its caption cut or wrapped has its width less this for the text:
//   const int room = width() - spaceBesideCaption(this);
int spaceBesideCaption(const QPushButton *button);

// Removes every item of the layout and deletes its widget.
void clearLayout(QLayout *layout);

} // namespace brevanta
