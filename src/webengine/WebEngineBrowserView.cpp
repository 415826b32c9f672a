// The page pane on QtWebEngine, part of the browser module (see WebEnginePlugin.h).
#include "webengine/WebEngineBrowserView.h"

#include "data/ActionError.h"
#include "net/EventWait.h"
#include "net/UrlText.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

Q_LOGGING_CATEGORY(lcPane, "qvt.pane", QtInfoMsg)

namespace qvt::net {

namespace {

// How long a wait looks again at a page that is to change.
constexpr int kPollMs = 200;

// Script answers (body text, form submission) come back within this time or not at all.
constexpr int kScriptMs = 10000;

// The first form of the page: every field must exist before any is set; then the form is
// submitted as the browser would (page handlers of "submit" do not run). Answers "" or why not.
const char kSubmitScript[] = R"JS(
(function (fields) {
  var form = document.forms[0];
  if (!form) return 'The page has no form.';
  var elements = [];
  for (var i = 0; i < fields.length; ++i) {
    var el = form.elements.namedItem(fields[i][0]);
    if (!el) return 'The form of the page has no field "' + fields[i][0] + '".';
    elements.push(el);
  }
  for (var j = 0; j < elements.length; ++j) elements[j].value = fields[j][1];
  HTMLFormElement.prototype.submit.call(form);
  return '';
})(%1)
)JS";

// The page of a pane. What the pages' scripts write to their console is theirs: it goes to
// a debug category, not into the program's warnings.
class PanePage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int line,
                                  const QString &source) override
    {
        qCDebug(lcPane) << source << line << message;
    }
};

// One page load that a wait follows: armed before the navigation is asked for, started by the
// next navigation the page begins, ended by that navigation's outcome.
struct PendingLoad {
    bool armed = false;
    bool started = false;
    bool done = false;
    bool ok = false;
    QString error;
    EventWait *wait = nullptr;
};

} // namespace

// The view of one placeholder. Lives in the window that owns it; the engine view is a child
// of the placeholder, created at the first use.
class WebEngineBrowserView final : public QObject, public BrowserView {
public:
    WebEngineBrowserView(QWidget *placeholder, int pageWaitMs, CertificateQuestion ask)
        : m_placeholder(placeholder), m_pageWaitMs(pageWaitMs > 0 ? pageWaitMs : 30000), m_ask(std::move(ask))
    {
    }
    ~WebEngineBrowserView() override { *m_alive = false; }

    void show(const QUrl &url) override
    {
        requireValid(url);
        view()->load(url);
    }

    void loadAndWait(const QUrl &url) override
    {
        requireValid(url);
        Busy busy(*this);
        QWebEngineView *v = view();
        if (v->page()->isLoading())
            v->stop();
        auto load = arm();
        v->load(url);
        waitForLoad(load, url, busy);
    }

    QString bodyText() override
    {
        return runScript(QStringLiteral("document.body ? document.body.innerText : ''"));
    }

    void submitForm(const QList<std::pair<QString, QString>> &fields) override
    {
        Busy busy(*this);
        QJsonArray list;
        for (const auto &[name, value] : fields)
            list.append(QJsonArray{name, value});
        const QString script = QString::fromLatin1(kSubmitScript)
                                   .arg(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
        const QUrl before = view()->url();
        auto load = arm();
        const QString problem = runScript(script, busy);
        if (!problem.isEmpty()) {
            load->armed = false;
            throw NetError(problem);
        }
        waitForLoad(load, before, busy);
    }

    void waitWhile(const std::function<bool(const QString &)> &condition) override
    {
        Busy busy(*this);
        QElapsedTimer elapsed;
        elapsed.start();
        while (condition(runScript(QStringLiteral("document.body ? document.body.innerText : ''"), busy))) {
            if (elapsed.elapsed() >= m_pageWaitMs)
                throw NetError(QStringLiteral("The page %1 did not change within %2.")
                                   .arg(addressForMessages(view()->url()), secondsText(m_pageWaitMs)));
            EventWait pause(kPollMs);
            pause.wait();
            busy.check();
        }
    }

private:
    // A wait under way: a second wait on the same view fails at once, and the end of the
    // window during the wait ends it with an error instead of touching what is gone.
    class Busy {
    public:
        explicit Busy(WebEngineBrowserView &owner) : m_owner(owner), m_alive(owner.m_alive)
        {
            if (owner.m_busy)
                throw NetError(QStringLiteral("This page pane is still waiting for a page; try again when it "
                                              "has finished."));
            owner.m_busy = true;
        }
        ~Busy()
        {
            if (*m_alive)
                m_owner.m_busy = false;
        }
        // After any nested event loop: the view and its window may be gone.
        void check() const
        {
            if (!*m_alive || !m_owner.m_view)
                throw NetError(QStringLiteral("The window of the page pane was closed."));
        }

    private:
        WebEngineBrowserView &m_owner;
        std::shared_ptr<bool> m_alive;
    };

    QWebEngineView *view()
    {
        if (m_view)
            return m_view;
        if (!m_placeholder)
            throw NetError(QStringLiteral("The window of the page pane was closed."));
        auto *layout = m_placeholder->layout();
        if (!layout) {
            layout = new QVBoxLayout(m_placeholder);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        m_view = new QWebEngineView(m_placeholder);
        m_view->setPage(new PanePage(m_view));
        layout->addWidget(m_view);
        QWebEnginePage *page = m_view->page();
        connect(page, &QWebEnginePage::loadingChanged, this, &WebEngineBrowserView::loadingChanged);
        connect(page, &QWebEnginePage::certificateError, this, &WebEngineBrowserView::certificateError);
        // The window closing in the middle of a wait ends the wait at once.
        connect(m_view, &QObject::destroyed, this, [this] {
            if (const auto load = m_pending.lock(); load && load->wait)
                load->wait->finish();
        });
        return m_view;
    }

    // An address that cannot be loaded would only run into the time limit.
    static void requireValid(const QUrl &url)
    {
        if (!url.isValid() || url.host().isEmpty())
            throw NetError(QStringLiteral("The address %1 is not a valid web address.").arg(addressForMessages(url)));
    }

    std::shared_ptr<PendingLoad> arm()
    {
        auto load = std::make_shared<PendingLoad>();
        load->armed = true;
        m_pending = load;
        return load;
    }

    void loadingChanged(const QWebEngineLoadingInfo &info)
    {
        const auto load = m_pending.lock();
        if (!load || !load->armed || load->done)
            return;
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            load->started = true;
            return;
        }
        if (!load->started)
            return; // the end of a navigation that began before this wait
        load->done = true;
        // An error answer of the server is a page like any other: the operator reads it.
        load->ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
            || info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
        if (!load->ok)
            load->error = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus ? QStringLiteral("the load was stopped")
                                                                                     : info.errorString();
        if (load->wait)
            load->wait->finish();
    }

    void certificateError(const QWebEngineCertificateError &error)
    {
        if (!error.isOverridable() || !m_ask) {
            auto e = error;
            e.rejectCertificate();
            return;
        }
        // Asked outside the engine's callback, with the page wait held while the operator reads.
        auto pending = error;
        pending.defer();
        QTimer::singleShot(0, this, [this, pending]() mutable {
            const auto load = m_pending.lock();
            EventWait *wait = load ? load->wait : nullptr;
            const std::shared_ptr<bool> alive = m_alive;
            const bool accept = m_ask(pending.url(), pending.description());
            if (!*alive)
                return;
            if (accept)
                pending.acceptCertificate();
            else
                pending.rejectCertificate();
            if (wait && m_pending.lock() == load)
                wait->restartTimer();
        });
    }

    void waitForLoad(const std::shared_ptr<PendingLoad> &load, const QUrl &url, const Busy &busy)
    {
        if (!load->done) {
            EventWait wait(m_pageWaitMs);
            load->wait = &wait;
            const bool finished = wait.wait();
            load->wait = nullptr;
            busy.check();
            if (!finished) {
                load->armed = false;
                m_view->stop();
                throw NetError(QStringLiteral("The page %1 did not load within %2.")
                                   .arg(addressForMessages(url), secondsText(m_pageWaitMs)));
            }
        }
        if (!load->ok)
            throw NetError(QStringLiteral("The page %1 could not be loaded: %2.")
                               .arg(addressForMessages(url), load->error));
    }

    QString runScript(const QString &script)
    {
        const std::shared_ptr<bool> alive = m_alive;
        QString result = runScriptOn(view(), script);
        if (!*alive)
            throw NetError(QStringLiteral("The window of the page pane was closed."));
        return result;
    }
    QString runScript(const QString &script, const Busy &busy)
    {
        QString result = runScriptOn(view(), script);
        busy.check();
        return result;
    }

    // Runs a script in the program's own script world (the page's scripts cannot change what
    // it sees of the document) and waits for its text answer.
    static QString runScriptOn(QWebEngineView *v, const QString &script)
    {
        struct Answer {
            bool done = false;
            QString text;
            EventWait *wait = nullptr;
        };
        auto answer = std::make_shared<Answer>();
        const QMetaObject::Connection gone = QObject::connect(v, &QObject::destroyed, [answer] {
            if (answer->wait)
                answer->wait->finish();
        });
        v->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant &result) {
            answer->done = true;
            answer->text = result.toString();
            if (answer->wait)
                answer->wait->finish();
        });
        if (!answer->done) {
            EventWait wait(kScriptMs);
            answer->wait = &wait;
            const bool finished = wait.wait();
            answer->wait = nullptr;
            QObject::disconnect(gone);
            if (!finished)
                throw NetError(QStringLiteral("The page pane did not answer within %1.").arg(secondsText(kScriptMs)));
        }
        QObject::disconnect(gone);
        return answer->text;
    }

    QPointer<QWidget> m_placeholder;
    QPointer<QWebEngineView> m_view;
    int m_pageWaitMs;
    CertificateQuestion m_ask;
    bool m_busy = false;
    std::weak_ptr<PendingLoad> m_pending;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

std::unique_ptr<BrowserView> createWebEngineView(QWidget *placeholder, int pageWaitMs, CertificateQuestion ask)
{
    return std::make_unique<WebEngineBrowserView>(placeholder, pageWaitMs, std::move(ask));
}

} // namespace qvt::net
