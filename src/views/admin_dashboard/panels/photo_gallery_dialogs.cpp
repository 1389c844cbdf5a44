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
#include "views/widgets/labelled_field.h"
#include "views/widgets/network_image.h"
#include "views/widgets/snack_bar.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace brevanta {

using namespace panel_parts;

namespace {

QUrl imageAddress(const QJsonObject &photo)
{
    return QUrl(resolveImageUrl(textOr(photo.value(QStringLiteral("image_url")), QString())));
}

// The sort order as typed: a whole number, 0 when it is not one.
int sortOrderOf(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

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
    image->setMinimumHeight(std::clamp(window()->height() - 220, 200, 520));
    image->setUrl(imageAddress(photo));
    dialog->bodyLayout()->addWidget(image);
    const QString caption = textOr(photo.value(QStringLiteral("caption")), QString());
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

void PhotoGalleryPanel::_showEditDialog(const QJsonObject &photo)
{
    const QJsonValue idValue = photo.value(QStringLiteral("id"));
    const std::optional<int> id = idValue.isDouble() ? _parseNullableInt(idValue) : std::nullopt;
    if (!id)
        return;
    auto *dialog = new DialogFrame(this, QStringLiteral("Edit Photo Details"), DialogPreset::Basic);
    dialog->setObjectName(QStringLiteral("editPhotoDialog"));
    auto *preview = new NetworkImage(dialog);
    preview->setFixedHeight(120);
    preview->setFit(NetworkImage::Fit::Cover);
    preview->setCornerRadius(AppTheme::fieldRadius);
    preview->setFailureIcon(QStringLiteral("broken_image"), AppTheme::mutedText());
    preview->setUrl(imageAddress(photo));
    dialog->bodyLayout()->addWidget(preview);
    auto *caption = new LabelledField(QStringLiteral("editCaption"), QStringLiteral("Photo Caption"), dialog);
    caption->setPlaceholder(QStringLiteral("e.g. Reading Zone, AC Hall"));
    caption->setText(textOr(photo.value(QStringLiteral("caption")), QString()));
    dialog->bodyLayout()->addWidget(caption);
    auto *sort
        = new LabelledField(QStringLiteral("editSortOrder"), QStringLiteral("Sort Order Number"), dialog);
    sort->setPlaceholder(QStringLiteral("Lower order numbers appear first"));
    sort->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    sort->setText(textOr(photo.value(QStringLiteral("sort_order")), QStringLiteral("0")));
    dialog->bodyLayout()->addWidget(sort);
    auto *cancel = dialog->addButton(QStringLiteral("Cancel"), DialogFrame::ButtonRole::Text,
                                     QStringLiteral("cancelButton"));
    AppTheme::setStyleProperty(cancel, "tone", QStringLiteral("muted"));
    auto *save = dialog->addButton(QStringLiteral("Save Changes"), DialogFrame::ButtonRole::Primary,
                                   QStringLiteral("savePhotoButton"));
    Icons::setLeadingIcon(save, QStringLiteral("save"), AppTheme::onPrimary(), 18);
    save->setBusyText(QStringLiteral("Save Changes"));
    // Cancel closes the dialog at once, also while the save runs; the save still completes.
    dialog->keepEnabledWhileSaving(cancel);
    connect(cancel, &QPushButton::clicked, dialog, &Overlay::reject);
    QPointer<QWidget> dialogPtr(dialog);
    save->setAction([this, dialogPtr, photoId = *id, caption, sort] {
        return saveEdit(dialogPtr, photoId, caption->trimmedText(), sortOrderOf(sort->text()));
    });
    connect(caption, &FormField::submitted, save, &QPushButton::click);
    connect(sort, &FormField::submitted, save, &QPushButton::click);
    dialog->setInitialFocus(caption->lineEdit());
    dialog->open();
}

QCoro::Task<> PhotoGalleryPanel::saveEdit(QPointer<QWidget> dialog, int photoId, QString caption,
                                          int sortOrder)
{
    QPointer<PhotoGalleryPanel> self(this);
    const ActionOutcome saved = co_await m_store->updateGalleryPhoto(photoId, caption, sortOrder);
    if (!self)
        co_return;
    auto *frame = qobject_cast<DialogFrame *>(dialog.data());
    if (!saved) {
        // Open with what was typed, so the administrator can try again; the home layout shows the cause.
        if (frame && frame->isOpen())
            frame->setErrorText(
                failureTextOr(saved.failureText, QStringLiteral("Failed to update gallery photo.")));
        co_return;
    }
    if (frame && frame->isOpen())
        frame->accept();
    SnackBar::show(this, QStringLiteral("Photo details updated successfully!"), SnackKind::Success);
}

} // namespace brevanta
