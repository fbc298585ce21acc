#include "economy/ServerAnswer.h"

namespace ServerAnswer {

Outcome Judge(std::int64_t status, bool expectedBody) {
    if (status >= 200 && status < 300) return expectedBody ? Outcome::Done : Outcome::Retry;
    if (status == 403 || status == 409) return Outcome::Drop;
    // No answer, a server or gateway error, a time-out or a busy server: all pass.
    if (status <= 0 || status >= 500 || status == 408 || status == 429) return Outcome::Retry;
    return Outcome::Keep;
}

}  // namespace ServerAnswer
