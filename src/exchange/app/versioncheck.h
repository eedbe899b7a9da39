#pragma once
// The version check of the page's first set-up: asks the back end for the latest version
// and hands a usable one to the home page, which records whether it differs from this
// program's own. No answer, a refusal ("Failed to load") or an answer without a version
// text reach the console only; the page keeps what it had.

namespace qm {

class BackendClient;
class HomePage;

void fetchserverversion(BackendClient& backend, HomePage& home);

}  // namespace qm
