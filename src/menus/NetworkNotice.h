#pragma once
#include "net/Services.h"

class DialogBox;

// What the player sees of the network layer's reports: a request the server refused for coming too fast
// (an error notice), and the match channel's lost link (the indicator, while the channel is in use).
class NetworkNotice {
  public:
    explicit NetworkNotice(DialogBox* dialog) : _dialog(dialog) {}

    void RateLimited() const;
    void ConnectionLost(bool lost) const;

    // Points the reports of the REST client and of the channels in services at notices in services'
    // dialog box.
    static void Attach(const Services& services);

  private:
    DialogBox* _dialog;
};
