#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

namespace brevanta {

class LibraryStore;

// The window's content: the sign-in screen while the REST client holds no token, the home layout
// otherwise. It follows every notification of the store. The window keeps whatever size it is given; the
// screen is laid out at no less than minimumContentSize inside it, and a smaller window clips it.
class RootView : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize minimumContentSize {360, 550};

    explicit RootView(LibraryStore *store, QWidget *parent = nullptr);

    void rebuild();
    QWidget *currentScreen() const { return m_screen; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeScreen();

    LibraryStore *m_store;
    QPointer<QWidget> m_screen;
    std::optional<bool> m_signedIn;
};

// The platform's text scale limited to 0.85..1.15; no scale given means 1.0.
double clampTextScale(std::optional<double> platformScale);

} // namespace brevanta
