#pragma once

#include "net/BrowserModule.h"

#include <QObject>

namespace qvt::net {

// The browser module: the only part of QVT CRM that links QtWebEngine. Built as the Qt plugin
// libqvt-crm-webengine.so, which net::WebEngineViewFactory loads the first time a pane shows a
// page, so that the program starts without mapping the engine's libraries.
class WebEnginePlugin final : public QObject, public BrowserEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QVT_BROWSER_ENGINE_IID)
    Q_INTERFACES(qvt::net::BrowserEngine)
public:
    std::unique_ptr<BrowserView> createView(QWidget *placeholder, int pageWaitMs,
                                            CertificateQuestion askUntrustedCertificate) override;
};

} // namespace qvt::net
