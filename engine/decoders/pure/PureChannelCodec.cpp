#include "engine/decoders/pure/PureChannelCodec.h"

std::unique_ptr<PureChannelCodec> MakeDefaultPureCodec() { return nullptr; }
