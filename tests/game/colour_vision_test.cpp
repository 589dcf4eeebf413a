// The colours as eyes that confuse them see them: each board colour and each marker colour
// through the three kinds of colour blindness (the simulation matrices of Machado, Oliveira and
// Fernandes, 2009, at full severity), told apart by CIEDE2000. The colour-blind palette keeps
// every two of a kind at least 15 apart in each case, and the marker colours (the prompts of a
// player's turn) readable on black. The figures are printed for both palettes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/assist.h"
#include "game/game.h"
#include "hosts/headless/headless_host.h"
#include "platform/screen/colour_contrast.h"
#include "platform/screen/ega.h"

namespace tob::game {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
struct Vision {
  const char* name;
  Matrix m;
};
constexpr Matrix kSame = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Vision kVisions[] = {
    {"normal", kSame},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

double Linear(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

struct Lab {
  double l, a, b;
};

// An sRGB colour as seen through m, in CIE L*a*b* (D65); the simulated colour is clipped to
// what a screen shows, as a picture of it would be.
Lab Seen(uint32_t rgb, const Matrix& m) {
  const double in[3] = {Linear((rgb >> 16) & 255), Linear((rgb >> 8) & 255), Linear(rgb & 255)};
  double lin[3];
  for (int i = 0; i < 3; ++i)
    lin[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
  const double x = (0.4124 * lin[0] + 0.3576 * lin[1] + 0.1805 * lin[2]) / 0.95047;
  const double y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
  const double z = (0.0193 * lin[0] + 0.1192 * lin[1] + 0.9505 * lin[2]) / 1.08883;
  auto f = [](double t) {
    return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
  };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Degrees(double r) { return r * 180 / M_PI; }
double Radians(double d) { return d * M_PI / 180; }

double Ciede2000(const Lab& p, const Lab& q) {
  const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b), cb = (c1 + c2) / 2;
  const double g = 0.5 * (1 - std::sqrt(std::pow(cb, 7) / (std::pow(cb, 7) + std::pow(25, 7))));
  const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
  auto hue = [](double b, double a) {
    const double h = Degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dl = q.l - p.l, dc = c2p - c1p;
  double dh = 0;
  if (c1p * c2p != 0) {
    dh = h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double big_dh = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));
  const double lb = (p.l + q.l) / 2, cbp = (c1p + c2p) / 2;
  double hb = h1 + h2;
  if (c1p * c2p != 0) {
    if (std::fabs(h1 - h2) <= 180) {
      hb = (h1 + h2) / 2;
    } else {
      hb = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
  }
  const double t = 1 - 0.17 * std::cos(Radians(hb - 30)) + 0.24 * std::cos(Radians(2 * hb)) +
                   0.32 * std::cos(Radians(3 * hb + 6)) - 0.20 * std::cos(Radians(4 * hb - 63));
  const double dth = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
  const double rc = 2 * std::sqrt(std::pow(cbp, 7) / (std::pow(cbp, 7) + std::pow(25, 7)));
  const double sl = 1 + 0.015 * std::pow(lb - 50, 2) / std::sqrt(20 + std::pow(lb - 50, 2));
  const double sc = 1 + 0.045 * cbp, sh = 1 + 0.015 * cbp * t;
  const double rt = -std::sin(Radians(2 * dth)) * rc;
  return std::sqrt(std::pow(dl / sl, 2) + std::pow(dc / sc, 2) + std::pow(big_dh / sh, 2) +
                   rt * (dc / sc) * (big_dh / sh));
}

double SmallestDifference(const std::vector<uint32_t>& colours, const Matrix& m) {
  double least = 1e9;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    for (std::size_t j = i + 1; j < colours.size(); ++j)
      least = std::min(least, Ciede2000(Seen(colours[i], m), Seen(colours[j], m)));
  }
  return least;
}

TEST(ColourVision, Ciede2000MatchesThePublishedPairs) {
  // Pairs 1, 7 and 17 of Sharma, Wu and Dalal's table of test data.
  EXPECT_NEAR(Ciede2000({50, 2.6772, -79.7751}, {50, 0, -82.7485}), 2.0425, 1e-4);
  EXPECT_NEAR(Ciede2000({50, 0, 0}, {50, -1, 2}), 2.3669, 1e-4);
  EXPECT_NEAR(Ciede2000({50, 2.5, 0}, {73, 25, -18}), 27.1492, 1e-4);
}

TEST(ColourVision, TheColourBlindPaletteKeepsBoardAndMarkerColoursApartForEveryKind) {
  headless::HeadlessMachine hm;
  Game game{hm.machine};
  InstallAssists(game);
  const auto& swaps = hm.machine.overlay().display_colours();
  auto shown = [&](int attribute, bool colour_blind) {
    const uint32_t rgb = EgaColourToRgb(kGamePalette[attribute]);
    if (!colour_blind) return rgb;
    for (const auto& [from, to] : swaps) {
      if (from == rgb) return to;
    }
    return rgb;
  };
  for (const bool colour_blind : {false, true}) {
    std::vector<uint32_t> board, markers;
    for (int a = kFirstBoardColour; a <= kLastBoardColour; ++a)
      board.push_back(shown(a, colour_blind));
    for (int a : {1, 3, 4, 5}) markers.push_back(shown(a, colour_blind));
    std::printf("%s palette, smallest CIEDE2000 (board / markers):",
                colour_blind ? "colour-blind" : "game's");
    for (const Vision& v : kVisions) {
      const double b = SmallestDifference(board, v.m), m = SmallestDifference(markers, v.m);
      std::printf("  %s %.1f / %.1f", v.name, b, m);
      if (colour_blind) {
        EXPECT_GE(b, 15) << v.name << ", board colours";
        EXPECT_GE(m, 15) << v.name << ", marker colours";
      }
    }
    std::printf("\n  marker colours on black (the turn prompts):");
    for (uint32_t c : markers) {
      std::printf(" %.2f:1", ContrastRatio(c, 0));
      if (colour_blind) {
        EXPECT_GE(ContrastRatio(c, 0), kReadableContrast);
      }
    }
    std::printf("\n");
  }
}

}  // namespace
}  // namespace tob::game
