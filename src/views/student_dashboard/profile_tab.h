#pragma once

#include "models/models.h"
#include "views/dashboard_frame.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>

#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace brevanta {

class Avatar;
class BusyButton;
class DecoratedBox;
class ElidedLabel;
class FlowLayout;
class LabelledField;
class LibraryStore;
class ResponsiveBox;
class StatusBadge;
class StudentIdCard;
enum class ImageSource;

// The student's profile: a header with photo, name, card number, branch, seat, shift and joined date;
// the ID card with a way to open it for printing; and a form to change gender, e-mail, address and
// photo. The form's fields are filled once, when the tab is shown; rebuild() refreshes everything else.
class ProfileTab : public DashboardTab
{
    Q_OBJECT
public:
    // Above these inner widths the header, the ID card section and the form use their wide layouts.
    static constexpr int wideAbove = 650;
    static constexpr int idCardMaxWidth = 480;
    static const QString photoHint;

    explicit ProfileTab(LibraryStore *store, QWidget *parent = nullptr);

    void rebuild() override;

    // The letter of the letter avatar: the name's first character in upper case, "S" for none.
    static QString _avatarFallback(const std::optional<QString> &name);

    StudentIdCard *_buildIdCardCanvas(const std::optional<StudentModel> &student,
                                      const std::optional<Booking> &booking);
    // Opens the printable card over the window and returns at once.
    void _showPrintableIdCardModal(const std::optional<StudentModel> &student,
                                   const std::optional<Booking> &booking);

    QCoro::Task<> _saveProfile();
    QCoro::Task<> _pickImage();

    QString gender() const { return _gender; }
    bool isSaving() const { return _isSaving; }
    std::optional<QString> errorMessage() const { return _errorMessage; }
    std::optional<QString> pickedFilePath() const { return _pickedFilePath; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildIdSection();
    QWidget *buildForm();
    QCoro::Task<std::optional<ImageSource>> _askPhotoSource();
    void updateHeaderLayout();
    void updateIdSectionLayout();
    void openPrintDialog();

    LibraryStore *m_store;

    QString _gender = QStringLiteral("male");
    std::optional<QByteArray> _pickedPhotoBytes;
    std::optional<QString> _pickedFileName;
    std::optional<QString> _pickedFilePath;
    bool _isSaving = false;
    // Counts the photos picked, so a save clears only the photo it sent, not one picked meanwhile.
    int m_photoPicks = 0;
    std::optional<QString> _errorMessage;

    QFrame *m_errorBox;
    QLabel *m_errorText;

    DecoratedBox *m_header;
    Avatar *m_avatar;
    QString m_avatarSource;
    ElidedLabel *m_headerName;
    StatusBadge *m_cardNumber;
    ElidedLabel *m_branchLine;
    StatusBadge *m_seatChip;
    StatusBadge *m_shiftChip;
    StatusBadge *m_joinedChip;
    QPushButton *m_printHeader;
    std::optional<bool> m_headerWide;

    QWidget *m_idSection;
    QVBoxLayout *m_idCardHost;
    StudentIdCard *m_idCard;
    QPointer<StudentIdCard> m_dialogCard;

    LabelledField *m_name;
    QComboBox *m_genderBox;
    QWidget *m_genderColumn;
    LabelledField *m_mobile;
    LabelledField *m_email;
    QPlainTextEdit *m_address;
    BusyButton *m_choosePhoto;
    QLabel *m_photoStatus;
    BusyButton *m_save;
};

} // namespace brevanta
