#pragma once

// How the match screen's transient pieces change with their age in seconds: the kill feed's
// entries, the lines of the opened-container feed and the drop tiles. The views draw by these.
namespace match {

// A kill-feed entry fades in over 0.4 s, stays 5 s and fades out over 0.25 s.
constexpr double kKillFeedFadeIn = 0.4, kKillFeedHold = 5.0, kKillFeedFadeOut = 0.25;
constexpr double kKillFeedLife = kKillFeedFadeIn + kKillFeedHold + kKillFeedFadeOut;
float KillFeedOpacity(double age);

// An activity line fades in over 0.5 s, is gone from view 5 s after it was shown and then fades
// out over 1 s.
constexpr double kActivityFadeIn = 0.5, kActivityShown = 5.0, kActivityFadeOut = 1.0;
constexpr double kActivityLife = kActivityShown + kActivityFadeOut;
float ActivityLineOpacity(double age);

// A drop tile is 1.5 times its size at once, holds 0.5 s and shrinks back to 1 over 0.5 s.
constexpr double kDropTileHold = 0.5, kDropTileShrink = 0.5;
float DropTileScale(double age);

}  // namespace match
