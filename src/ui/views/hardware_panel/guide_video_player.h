// The calibration guide's video player as the window makes it: the media
// host's (ui/common/hosted_media.h), used once the host is ready
// (ui/common/media_library.h).
//
// GUI thread only.
#pragma once

#include <memory>

#include "media/guide_video_player.h"

namespace tarvix::ui {

class MediaLibrary;

// The interface is the media module's (media/guide_video_player.h).
using GuideVideoPlayer = media::GuideVideoPlayer;

// The media module's player, owned by the returned object. The module is
// loaded, and its player made, when a video is first given or played; without
// the module (it cannot be loaded) the player plays nothing and stays stopped.
std::unique_ptr<GuideVideoPlayer> make_media_player(MediaLibrary& media);

}  // namespace tarvix::ui
