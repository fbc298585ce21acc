/*
 * Turns refused requests and a lost link into dialog box notices, by installing callbacks on
 * whichever of the services are present.
 */
#include "menus/NetworkNotice.h"

#include "engine/DialogBox.h"
#include "engine/Localization.h"
#include "net/RealtimeMainManager.h"
#include "net/RealtimeServerManager.h"
#include "net/ServerManager.h"

void NetworkNotice::RateLimited() const {
    if (_dialog) _dialog->ShowError(Localization::Get("dialog_rate_limited"));
}

void NetworkNotice::ConnectionLost(bool lost) const {
    if (!_dialog) return;
    if (lost)
        _dialog->ShowWifi();
    else
        _dialog->CloseWifi();
}

void NetworkNotice::Attach(const Services& services) {
    // The callbacks copy this small object and so outlast the call, but the copy holds only a
    // pointer: the dialog box must live as long as they can fire.
    const NetworkNotice notice(services.dialog);
    auto limited = [notice] { notice.RateLimited(); };
    if (services.server) services.server->onRateLimited = limited;
    if (services.lobby) services.lobby->onRateLimited = limited;
    if (auto* channel = services.matchChannel) {
        channel->onRateLimited = limited;
        channel->onConnectionLost = [notice](bool lost) { notice.ConnectionLost(lost); };
    }
}
