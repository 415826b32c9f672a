#include "net/WebEngineView.h"

#include "data/ActionError.h"

namespace qvt::net {

namespace {
class UnavailableView final : public BrowserView {
public:
    void show(const QUrl &) override {}
    void loadAndWait(const QUrl &) override { throw NetError(QStringLiteral("Web pages are not available yet.")); }
    QString bodyText() override { return {}; }
    void submitForm(const QList<std::pair<QString, QString>> &) override
    {
        throw NetError(QStringLiteral("Web pages are not available yet."));
    }
    void waitWhile(const std::function<bool(const QString &)> &) override {}
};
} // namespace

WebEngineViewFactory::WebEngineViewFactory(int pageWaitMs) : m_pageWaitMs(pageWaitMs) {}

std::unique_ptr<BrowserView> WebEngineViewFactory::create(QWidget *) { return std::make_unique<UnavailableView>(); }

} // namespace qvt::net
