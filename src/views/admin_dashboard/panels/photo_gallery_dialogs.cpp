// The view and edit dialogs of a gallery photo.
#include "views/admin_dashboard/panels/photo_gallery_panel.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/admin_dashboard/panels/panel_parts.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/dialog_frame.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/network_image.h"
#include "views/widgets/snack_bar.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace brevanta {

using namespace panel_parts;

namespace {

// A photo without an address passes an empty text on to resolveImageUrl().
QUrl imageAddress(const QJsonObject &photo)
{
    return QUrl(resolveImageUrl(textOr(photo.value(QStringLiteral("image_url")), QString())));
}

// The sort order as typed: a whole number, 0 when it is not one.
int sortOrderOf(const QString &text)
{
    // " 3 " gives 3 and "-1" gives -1, while an empty text, "2.5" and a number too large for an
    // int all give 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Shows the picture whole, with its caption below when there is one. It needs no id, so a photo
// that cannot be edited can still be viewed.
void PhotoGalleryPanel::_showFullImageModal(const QJsonObject &photo)
{
    auto *dialog = new DialogFrame(this, {}, DialogPreset::Basic);
    dialog->setObjectName(QStringLiteral("photoViewDialog"));
    dialog->setBasicWidth(760);
    auto *image = new NetworkImage(dialog);
    image->setObjectName(QStringLiteral("photoViewImage"));
    image->setFit(NetworkImage::Fit::Contain);
    image->setCornerRadius(AppTheme::cardRadius);
    image->setFailureIcon(QStringLiteral("broken_image"), Qt::white, 48);
    // Leaves 220 pixels of the window's height for the rest, within limits: a 600 pixel window
    // gives 380, a 400 pixel one is held at 200 and a 900 pixel one at 520. The height is worked
    // out once, when the dialog is built.
    image->setMinimumHeight(std::clamp(window()->height() - 220, 200, 520));
    image->setUrl(imageAddress(photo));
    dialog->bodyLayout()->addWidget(image);
    const QString caption = textOr(photo.value(QStringLiteral("caption")), QString());
    // Without a caption no label is added, so no empty line is left under the picture.
    if (!caption.isEmpty()) {
        auto *label = plainLabel(caption, dialog, QStringLiteral("photoViewCaption"), true,
                                 {.style = AppTheme::TextStyle::BodyLarge, .tone = QStringLiteral("white")});
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        label->setAlignment(Qt::AlignHCenter);
        dialog->bodyLayout()->addWidget(label);
    }
    dialog->open();
}

// Builds a form filled from the photo as it is now. Nothing is written until the submit function
// runs, which reads the fields at that moment.
void PhotoGalleryPanel::_showEditDialog(const QJsonObject &photo)
{
    const QJsonValue idValue = photo.value(QStringLiteral("id"));
    // Only a JSON number counts as an id; an id sent as text gives none, and then no dialog opens.
    // The submit function below relies on this test when it takes the id's value.
    const std::optional<int> id = idValue.isDouble() ? _parseNullableInt(idValue) : std::nullopt;
    if (!id)
        return;
    auto *dialog = new FormDialog(this, m_store, QStringLiteral("Edit Photo Details"), DialogPreset::Basic);
    dialog->setObjectName(QStringLiteral("editPhotoDialog"));
    auto *preview = new NetworkImage(dialog);
    preview->setFixedHeight(120);
    // The preview has a fixed height, so the picture fills the strip and is cropped where its
    // shape differs; the view dialog shows it whole instead.
    preview->setFit(NetworkImage::Fit::Cover);
    preview->setCornerRadius(AppTheme::fieldRadius);
    preview->setFailureIcon(QStringLiteral("broken_image"), AppTheme::mutedText());
    preview->setUrl(imageAddress(photo));
    dialog->addWidget(preview);
    auto *caption
        = dialog->addField(new LabelledField(QStringLiteral("editCaption"), QStringLiteral("Photo Caption")));
    caption->setPlaceholder(QStringLiteral("e.g. Reading Zone, AC Hall"));
    caption->setText(textOr(photo.value(QStringLiteral("caption")), QString()));
    auto *sort = dialog->addField(
        new LabelledField(QStringLiteral("editSortOrder"), QStringLiteral("Sort Order Number")));
    sort->setPlaceholder(QStringLiteral("Lower order numbers appear first"));
    sort->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // A photo without a sort order starts at "0", the same value sortOrderOf() gives for an empty
    // field.
    sort->setText(textOr(photo.value(QStringLiteral("sort_order")), QStringLiteral("0")));
    dialog->setButtons(QStringLiteral("Cancel"), QStringLiteral("Save Changes"));
    AppTheme::setStyleProperty(dialog->secondaryButton(), "tone", QStringLiteral("muted"));
    BusyButton *save = dialog->primaryButton();
    save->setObjectName(QStringLiteral("savePhotoButton"));
    Icons::setLeadingIcon(save, QStringLiteral("save"), AppTheme::onPrimary(), 18);
    save->setBusyText(QStringLiteral("Save Changes"));
    // Cancel closes the dialog at once, also while the save runs; the save still completes. A failure
    // keeps the dialog open with what was typed; the home layout shows the cause too.
    dialog->keepEnabledWhileSaving(dialog->secondaryButton());
    dialog->setBranchScoped(BranchWrite::Existing);
    // Copied into a local so that the submit function captures the store and the dialog's own
    // widgets, and not this panel, which it then does not need while saving.
    LibraryStore *store = m_store;
    dialog->setSubmit(QStringLiteral("Photo details updated successfully!"),
                      QStringLiteral("Failed to update gallery photo."),
                      [store, dialog, photoId = *id, caption, sort] {
                          // The branch stamp comes from the dialog, not from the panel's current
                          // state. The caption is trimmed, and an order that is no whole number is
                          // sent as 0.
                          return store->updateGalleryPhoto(dialog->branchStamp(), photoId,
                                                           caption->trimmedText(), sortOrderOf(sort->text()));
                      });
    dialog->open();
}

} // namespace brevanta
