#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <optional>

class QMainWindow;
class QTimer;

namespace brevanta {

class LibraryStore;
class StoreReader;

// The window's content: the sign-in screen while the REST client holds no token, the home layout
// otherwise. It follows every notification of the store. The screen is laid out at no less than
// minimumContentSize inside it; the program's window (createMainWindow) is held to that size itself.
//
// The window opens while the saved session is still being read from the credential storage. Until
// that read ends (finishRestore) a plain page stands where the sign-in screen would be, so a restored
// session goes straight to its home; should the read take longer than the limit, the sign-in screen
// shows, and a session restored later still replaces it.
class RootView : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize minimumContentSize {360, 550};
    static constexpr std::chrono::milliseconds defaultRestoreLimit {2000};

    enum class Start { Ready, RestoringSession };

    explicit RootView(LibraryStore *store, QWidget *parent = nullptr);
    RootView(LibraryStore *store, Start start, std::chrono::milliseconds restoreLimit = defaultRestoreLimit,
             QWidget *parent = nullptr);

    void rebuild();
    // The saved session's read has ended (restored or not): the plain page gives way.
    void finishRestore();
    bool isRestoring() const { return m_restoring; }
    QWidget *currentScreen() const { return m_screen; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Screen { Restoring, SignIn, Home };

    void placeScreen();

    LibraryStore *m_store;
    StoreReader *m_read;
    QPointer<QWidget> m_screen;
    std::optional<Screen> m_shown;
    bool m_restoring = false;
    QTimer *m_restoreLimit = nullptr;
};

// The size the first window opens at on a screen whose free area (without task bars) is `available`:
// 90 % of it, leaving room for the window's frame, at most 1280 by 800 and never below the minimum.
QSize initialWindowSize(const QSize &available);

// The program's window around a RootView, held to the minimum size. showMainWindow opens it at
// initialWindowSize of its screen, centred on the free area with its title bar on screen.
QMainWindow *createMainWindow(LibraryStore *store, RootView::Start start = RootView::Start::Ready,
                              std::chrono::milliseconds restoreLimit = RootView::defaultRestoreLimit);
void showMainWindow(QMainWindow *window);

// The program's start once the application and its store exist: starts reading the saved session,
// opens the window meanwhile (RootView::Start::RestoringSession, for at most restoreLimit, when the
// key-value store holds a session's records; the sign-in screen at once otherwise) and, once the read
// has ended, fetches the application configuration. Returns the shown window.
QMainWindow *startMainWindow(LibraryStore *store,
                             std::chrono::milliseconds restoreLimit = RootView::defaultRestoreLimit);

// The program's end, once its event loop has returned and before the application object goes: the
// window (when still there) and the store go, and the worker threads are waited for. Work on a worker
// measures with the application's fonts and reads what its owner handed it, and the socket's goodbye
// needs the event loop's dispatcher: none of it may outlive the application. main and the tests of its
// end call it alike.
void endProgram(QMainWindow *window, LibraryStore *store);

// The platform's text scale limited to 0.85..1.15; no scale given means 1.0.
double clampTextScale(std::optional<double> platformScale);

} // namespace brevanta
