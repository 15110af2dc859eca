// Where the promotion screens leave the game: ending the run, the privacy-policy page, and the
// parental gate in front of every address that opens outside the game.
#pragma once

#include <functional>
#include <string>

namespace promo {

// "yes" in the exit dialog. The program sets how the run ends (its frame loop stops and it
// exits with status 0); without a handler the process ends here with status 0.
void setQuitHandler(std::function<void()> handler);
void quitGame();

// The stored privacy-policy address, or the page shipped with the content when none is set.
std::string privacyPolicyUrl();
// Opens a web page through the platform; an empty address opens nothing.
void openPage(const std::string& url);

// Puts the parental gate in front of the platform's address opener. While the stored
// "parentalGate" is on, an address is opened only after a grown-up has answered the gate's
// question; a wrong answer or the cross opens nothing. Traced as `gate` {url, do: "ask",
// "open" or "refuse"}.
void installParentalGate();

}  // namespace promo
