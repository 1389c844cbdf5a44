#pragma once

#include <QLabel>
#include <QStringList>

#include <array>

namespace brevanta {

// A plain-text label that cuts its text with an ellipsis when it does not fit the room it gets: one line
// by default, or up to setMaximumLines lines wrapped at word boundaries, the last one cut. fullText()
// keeps the whole text and text() the lines shown; the accessible name and the tool tip carry the whole
// text. A run too long for a line (an address without blanks) breaks anywhere, so the label never widens
// its window; with allLines a text from the service shows whole, on as many lines as it needs, up to
// laidOutLength characters (the head of a longer one ends in "...", and so do its accessible name and
// tool tip: laying out megabytes would stall the window):
//
//     auto *name = new ElidedLabel(this);
//     name->setMaximumLines(2);      // a long name takes two lines, then ends in "..."
//     name->setFullText(read().app().appName);
//     message->setMaximumLines(ElidedLabel::allLines);
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr int allLines = 100000;
    // What a person's name from the service may take; the tool tip holds the rest.
    static constexpr int nameLines = 3;
    // The most of a text that is laid out, far beyond any real message and a few pages in a window.
    static constexpr qsizetype laidOutLength = 4000;
    // `text`, or its first laidOutLength characters followed by an ellipsis.
    static QString laidOutText(const QString &text);

    explicit ElidedLabel(QWidget *parent = nullptr);
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    // Through an ElidedLabel pointer, setText sets the whole text too (QLabel::text() is what shows).
    void setText(const QString &text) { setFullText(text); }
    QString fullText() const { return m_fullText; }
    // Whether the text shown is cut.
    bool isElided() const { return m_elided; }
    void setMaximumLines(int lines);
    int maximumLines() const { return m_maxLines; }
    // The lines shown now.
    QStringList shownLines() const;

    // `text` broken at word boundaries (inside a word only when the word alone is too long) into at most
    // `maxLines` lines no wider than `width`, the last one cut with an ellipsis when the rest does not fit.
    static QStringList wrapLines(const QString &text, const QFont &font, int width, int maxLines,
                                 bool *elided = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The text wrapped into a room of text, as shown and as measured.
    struct Wrapped
    {
        int room = -1;
        QStringList lines;
        bool elided = false;
        int height = -1; // of the lines' block, without the frame; -1 until asked
    };
    const Wrapped &wrapped(int room) const;
    void updateShown();
    int textRoom(int width) const;
    void forgetHeights();

    QString m_fullText;
    // laidOutText(m_fullText): what is measured, wrapped and shown.
    QString m_laidOut;
    bool m_elided = false;
    int m_maxLines = 1;
    // The last rooms wrapped, until the text, the font or the line limit change: nested layouts ask the
    // same few widths over and over while they settle, the label shows the lines of one of them, and
    // each wrap lays the whole text out.
    mutable std::array<Wrapped, 8> m_wrapped;
    mutable size_t m_nextWrapped = 0;
    // The text's width on one line, measured once; negative until asked.
    qreal naturalWidth() const;
    mutable qreal m_naturalWidth = -1;
    // How far inside its room a text must end to be one line without being laid out.
    mutable qreal m_oneLineMargin = 0;
};

} // namespace brevanta
