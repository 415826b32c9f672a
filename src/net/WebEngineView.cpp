#include "net/WebEngineView.h"

#include "data/ActionError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QPointer>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QWidget>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcBrowser, "qvt.browser")

// Set by src/CMakeLists.txt: the module's path from the program's folder as installed (the
// build tree has the same layout), and the module of the build tree itself.
#ifndef QVT_BROWSER_MODULE_FROM_BIN
#define QVT_BROWSER_MODULE_FROM_BIN "../lib/qvt-crm/libqvt-crm-webengine.so"
#endif
#ifndef QVT_BROWSER_MODULE_BUILD
#define QVT_BROWSER_MODULE_BUILD ""
#endif

QT_BEGIN_NAMESPACE
// Qt's global OpenGL share context (exported by QtGui; Qt WebEngine declares them the same way).
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace qvt::net {

namespace {

// The web engine draws its pages with the global OpenGL share context, which QGuiApplication
// makes at start when Qt::AA_ShareOpenGLContexts is set. Making it loads the OpenGL driver
// (Mesa's software renderer alone maps about 50 MB, and takes a good part of the start), so the
// program does not set the attribute: the context is made here instead, as Qt would make it,
// just before the module (and with it the engine) is loaded. It stays for the rest of the run.
void provideShareContext()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create(); // without OpenGL the engine draws without it, as it would at start
    qt_gl_set_global_share_context(context);
}

} // namespace

QList<std::pair<QByteArray, QByteArray>> engineEnvironment(uint uid, uint euid, const QProcessEnvironment &environment)
{
    if (uid != 0 && euid != 0)
        return {};
    // The engine takes the variable as set whatever its value.
    if (environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
        return {};
    const QStringList flags =
        environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")).split(u' ', Qt::SkipEmptyParts);
    if (flags.contains(QStringLiteral("--no-sandbox")))
        return {};
    return {{QByteArrayLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QByteArrayLiteral("1")}};
}

namespace {

// Sets what the engine needs before it starts (it reads the environment once, when the first
// page is made).
void prepareEngineEnvironment()
{
    const auto needed = engineEnvironment(getuid(), geteuid(), QProcessEnvironment::systemEnvironment());
    for (const auto &[name, value] : needed) {
        qputenv(name.constData(), value);
        qCInfo(lcBrowser).noquote() << QStringLiteral("Running as root: the browser engine starts without its sandbox (%1=%2).")
                                           .arg(QString::fromLatin1(name), QString::fromLatin1(value));
    }
}

} // namespace

// The browser module of a factory, loaded at the first use of one of its panes. A module that
// could not be loaded is not tried again in the same run: every pane says why instead.
struct WebEngineViewFactory::Module {
    QString path; // given to the factory, or empty for moduleCandidates()
    bool tried = false;
    BrowserEngine *engine = nullptr;
    QString problem;

    BrowserEngine *load()
    {
        if (tried)
            return engine;
        tried = true;
        const QStringList candidates = path.isEmpty() ? moduleCandidates() : QStringList{path};
        QString file;
        for (const QString &candidate : candidates) {
            if (QFileInfo::exists(candidate)) {
                file = candidate;
                break;
            }
        }
        if (file.isEmpty()) {
            QStringList shown;
            for (const QString &candidate : candidates)
                shown << QDir::toNativeSeparators(candidate);
            problem = QStringLiteral("the browser module is not installed (looked for %1)").arg(shown.join(QStringLiteral(", ")));
            return nullptr;
        }
        // Loading maps the web engine's libraries: a moment on a first page.
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        provideShareContext();
        prepareEngineEnvironment();
        QPluginLoader loader(file); // the module stays loaded when the loader goes
        QObject *root = loader.instance();
        if (!root) {
            problem = QStringLiteral("the browser module %1 could not be loaded: %2")
                          .arg(QDir::toNativeSeparators(file), loader.errorString());
            return nullptr;
        }
        engine = qobject_cast<BrowserEngine *>(root);
        if (!engine)
            problem = QStringLiteral("%1 is not a browser module of this version of QVT CRM").arg(QDir::toNativeSeparators(file));
        return engine;
    }

    QString message() const
    {
        return QStringLiteral("Web pages cannot be shown here: %1. The rest of QVT CRM works as usual; ask your "
                              "administrator to reinstall the program.")
            .arg(problem);
    }
};

namespace {

// The pane the screens hold: the module's own view once the module is loaded, or the reason
// why not, shown where the page would be.
class ModuleBrowserView final : public BrowserView {
public:
    ModuleBrowserView(QWidget *placeholder, std::shared_ptr<WebEngineViewFactory::Module> module, int pageWaitMs,
                      CertificateQuestion ask)
        : m_placeholder(placeholder), m_module(std::move(module)), m_pageWaitMs(pageWaitMs), m_ask(std::move(ask))
    {
    }

    void show(const QUrl &url) override
    {
        if (BrowserView *v = view())
            v->show(url);
    }
    void loadAndWait(const QUrl &url) override { required().loadAndWait(url); }
    QString bodyText() override { return required().bodyText(); }
    void submitForm(const QList<std::pair<QString, QString>> &fields) override { required().submitForm(fields); }
    void waitWhile(const std::function<bool(const QString &)> &condition) override { required().waitWhile(condition); }

private:
    // The module's view, or nothing (the pane then says why).
    BrowserView *view()
    {
        if (m_view)
            return m_view.get();
        if (!m_placeholder)
            throw NetError(QStringLiteral("The window of the page pane was closed."));
        if (BrowserEngine *engine = m_module->load()) {
            m_view = engine->createView(m_placeholder, m_pageWaitMs, m_ask);
            return m_view.get();
        }
        showProblem();
        return nullptr;
    }

    BrowserView &required()
    {
        if (BrowserView *v = view())
            return *v;
        throw NetError(m_module->message());
    }

    void showProblem()
    {
        if (m_notice)
            return;
        auto *layout = m_placeholder->layout();
        if (!layout) {
            layout = new QVBoxLayout(m_placeholder);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        m_notice = new QLabel(m_module->message(), m_placeholder);
        m_notice->setObjectName(QStringLiteral("browserModuleProblem"));
        m_notice->setWordWrap(true);
        m_notice->setAlignment(Qt::AlignCenter);
        m_notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_notice->setMargin(12);
        layout->addWidget(m_notice);
        m_notice->show();
    }

    QPointer<QWidget> m_placeholder;
    std::shared_ptr<WebEngineViewFactory::Module> m_module;
    int m_pageWaitMs;
    CertificateQuestion m_ask;
    std::unique_ptr<BrowserView> m_view; // code of the module, which is never unloaded
    QPointer<QLabel> m_notice;
};

} // namespace

WebEngineViewFactory::WebEngineViewFactory(int pageWaitMs, CertificateQuestion askUntrustedCertificate, QString modulePath)
    : m_pageWaitMs(pageWaitMs), m_askCertificate(std::move(askUntrustedCertificate)), m_module(std::make_shared<Module>())
{
    m_module->path = std::move(modulePath);
}

WebEngineViewFactory::~WebEngineViewFactory() = default;

std::unique_ptr<BrowserView> WebEngineViewFactory::create(QWidget *placeholder)
{
    return std::make_unique<ModuleBrowserView>(placeholder, m_module, m_pageWaitMs, m_askCertificate);
}

QStringList WebEngineViewFactory::moduleCandidates()
{
    const QString chosen = qEnvironmentVariable("QVT_BROWSER_MODULE");
    if (!chosen.isEmpty())
        return {chosen};
    QStringList out;
    if (QCoreApplication::instance())
        out << QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(QVT_BROWSER_MODULE_FROM_BIN));
    const QString built = QStringLiteral(QVT_BROWSER_MODULE_BUILD);
    if (!built.isEmpty())
        out << QDir::cleanPath(built);
    out.removeDuplicates();
    return out;
}

} // namespace qvt::net
