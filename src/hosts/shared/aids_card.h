#pragma once
// The aids card: every aid the host has, each with the one key (or a click on its line) that
// switches it, and whether it is on. It greets a first start (no settings file yet), so that a
// family finds the aids without reading a manual, and comes back only when asked for from the
// help card. Shared by the hosts; a host with aids of its own adds lines for them.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "hosts/shared/host_controls.h"
#include "hosts/shared/host_settings.h"
#include "platform/published/overlay.h"

namespace tob::hosts {

struct AidOffer {
  std::string key;    // the key as the card names it: "F2", "P"
  std::string what;   // "Color symbols on every square"
  std::string state;  // "on", "off", "2x"
  // What the key or a click does; none for an aid of the host's own, which the host carries
  // out itself by the offer's place in the list.
  std::optional<hosts::HostAction> action;
};

// The aids every host has, as the settings have them switched.
std::vector<AidOffer> StandardAidOffers(const hosts::HostSettings& settings);

// The card: a greeting on a first start, the offers, and how to go on.
std::vector<OverlayMark> AidsCard(const std::vector<AidOffer>& offers, bool first_start);

// The offer a key picks (named as on the card, letters in either case), or the one whose line
// holds the page position x, y.
std::optional<std::size_t> OfferForKey(const std::vector<AidOffer>& offers, const std::string& key);
std::optional<std::size_t> OfferAt(const std::vector<AidOffer>& offers, int x, int y);

}  // namespace tob::hosts
