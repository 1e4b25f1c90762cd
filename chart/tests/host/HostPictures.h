// The pictures a chart host ships beside its program: the formula icons of the images
// folder. The host's resources (tests/host/host.rc) carry the icon strip.
#pragma once

namespace charthost {

// Copies chart/res/icons_express.bmp into the images folder of the path registry; true
// when it is there.
bool ShipHostPictures();

}  // namespace charthost
