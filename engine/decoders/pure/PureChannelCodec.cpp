/*
 * Each call builds a separate G.719 decoder, owned by the caller.
 */
#include "engine/decoders/pure/PureChannelCodec.h"

#include "engine/decoders/pure/G719ChannelDecoder.h"

std::unique_ptr<PureChannelCodec> MakeDefaultPureCodec() { return std::make_unique<G719ChannelCodec>(); }
