#pragma once

#include "models/models.h"
#include "views/widgets/decorated_box.h"

#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace brevanta {

class ElidedLabel;
class NetworkImage;
class QrCodeView;
class StatusBadge;

// The student's pass: the branch, the photo, name, card number, seat, shift, mobile, gender, address and
// library code, and a QR code of the service's verification link for the student, drawn on this
// computer. A white card made to be printed; it takes the width it is given. Every value falls back to
// a default when there is no student or booking, so the card always builds.
class StudentIdCard : public DecoratedBox
{
    Q_OBJECT
public:
    // Narrower than this, the QR code moves under the photo and the details.
    static constexpr int qrBelowWidth = 380;

    explicit StudentIdCard(QWidget *parent = nullptr);

    void setStudent(const std::optional<StudentModel> &student, const std::optional<Booking> &booking);
    // A photo picked but not saved yet shows in place of the stored one; none shows the stored one.
    void setPickedPhoto(const std::optional<QString> &path);

    // What the QR code carries.
    QString verificationText() const;
    QrCodeView *qrView() const { return m_qr; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updatePhoto();

    std::optional<StudentModel> m_student;
    std::optional<QString> m_pickedPath;
    QString m_shownPhoto;
    bool m_shownPicked = false;

    ElidedLabel *m_branch;
    DecoratedBox *m_photoFrame;
    QHBoxLayout *m_photoLayout;
    NetworkImage *m_photo = nullptr;
    ElidedLabel *m_name;
    StatusBadge *m_number;
    StatusBadge *m_seatChip;
    QLabel *m_notReserved;
    ElidedLabel *m_shift;
    ElidedLabel *m_mobile;
    ElidedLabel *m_gender;
    QrCodeView *m_qr;
    QWidget *m_qrBox;
    QHBoxLayout *m_row;
    QVBoxLayout *m_bodyColumn;
    QWidget *m_addressRow;
    ElidedLabel *m_address;
    ElidedLabel *m_code;
};

} // namespace brevanta
