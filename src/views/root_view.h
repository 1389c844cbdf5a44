#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <optional>

class QMainWindow;

namespace brevanta {

class LibraryStore;

// The window's content: the sign-in screen while the REST client holds no token, the home layout
// otherwise. It follows every notification of the store. The screen is laid out at no less than
// minimumContentSize inside it; the program's window (createMainWindow) is held to that size itself.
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

// The size the first window opens at on a screen whose free area (without task bars) is `available`:
// 90 % of it, leaving room for the window's frame, at most 1280 by 800 and never below the minimum.
QSize initialWindowSize(const QSize &available);

// The program's window around a RootView, held to the minimum size. showMainWindow opens it at
// initialWindowSize of its screen, centred on the free area with its title bar on screen.
QMainWindow *createMainWindow(LibraryStore *store);
void showMainWindow(QMainWindow *window);

// The platform's text scale limited to 0.85..1.15; no scale given means 1.0.
double clampTextScale(std::optional<double> platformScale);

} // namespace brevanta
