// A Qt plugin that the start-up measurement loads into the program and into the bare window alike
// (QT_QPA_GENERIC_PLUGINS=firstpaintprobe), so the program itself is measured unchanged. It watches
// every widget's paint and writes to the descriptor named by STARTUP_PROBE_FD, with the CLOCK_MONOTONIC
// time at which the frame had been painted and handed to the window system:
//   "frame <seconds> <names>"   the first frame of any content (names: the first painted widgets')
//   "target <seconds>"          the first frame that painted the widget named STARTUP_PROBE_TARGET, or
//                               any widget without a name
// A frame is painted while a window handles an expose or an update request; the time is taken once that
// has returned. A paint outside them (a direct repaint()) counts once control is back in the event loop.
// With STARTUP_PROBE_QUIT set, the application quits once the target has been painted (for a profiler
// that writes its data at exit).
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <ctime>
#include <unistd.h>

namespace {

double monotonicSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

class FirstPaintProbe : public QObject
{
public:
    FirstPaintProbe()
    {
        m_fd = qEnvironmentVariableIntValue("STARTUP_PROBE_FD", &m_hasFd);
        m_target = qEnvironmentVariable("STARTUP_PROBE_TARGET");
        m_quit = qEnvironmentVariableIsSet("STARTUP_PROBE_QUIT");
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Expose || type == QEvent::UpdateRequest) && !m_inSync && isWindow(watched)) {
            // Handled here, through every filter as usual, so that its end is seen.
            m_inSync = true;
            QCoreApplication::sendEvent(watched, event);
            m_inSync = false;
            report();
            return true;
        }
        if (type != QEvent::Paint || !watched->isWidgetType())
            return false;
        if (!m_frameReported && m_names.size() < 4 && !watched->objectName().isEmpty()
            && !m_names.contains(watched->objectName()))
            m_names << watched->objectName();
        m_painted = true;
        if (!m_targetPainted && isTarget(static_cast<QWidget *>(watched))) {
            m_targetPainted = true;
            m_targetPending = true;
        }
        if (!m_inSync && !m_scheduled) {
            m_scheduled = true;
            QTimer::singleShot(0, this, [this]() {
                m_scheduled = false;
                report();
            });
        }
        return false;
    }

private:
    static bool isWindow(const QObject *object)
    {
        return object->isWindowType()
            || (object->isWidgetType() && static_cast<const QWidget *>(object)->isWindow());
    }

    bool isTarget(const QWidget *widget) const
    {
        if (m_target.isEmpty())
            return true;
        for (; widget; widget = widget->parentWidget()) {
            if (widget->objectName() == m_target)
                return true;
        }
        return false;
    }

    void write(const QByteArray &line)
    {
        if (!m_hasFd)
            return;
        const QByteArray text = line + '\n';
        [[maybe_unused]] const ssize_t written = ::write(m_fd, text.constData(), size_t(text.size()));
    }

    void report()
    {
        if (!m_painted)
            return;
        const QByteArray now = QByteArray::number(monotonicSeconds(), 'f', 6);
        if (!m_frameReported) {
            m_frameReported = true;
            write("frame " + now + ' ' + m_names.join(QLatin1Char(' ')).toUtf8());
        }
        if (m_targetPending) {
            m_targetPending = false;
            write("target " + now);
            if (m_quit)
                QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                          Qt::QueuedConnection);
        }
    }

    int m_fd = -1;
    bool m_hasFd = false;
    QString m_target;
    bool m_quit = false;
    QStringList m_names;
    bool m_inSync = false;
    bool m_painted = false;
    bool m_frameReported = false;
    bool m_targetPainted = false;
    bool m_targetPending = false;
    bool m_scheduled = false;
};

class FirstPaintProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "first_paint_probe.json")
public:
    QObject *create(const QString &, const QString &) override { return new FirstPaintProbe; }
};

} // namespace

#include "first_paint_probe.moc"
