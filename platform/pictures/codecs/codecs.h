#pragma once
// The picture codecs in one include: decoders, the BMP encoder and the size check.

#include "platform/pictures/codecs/bmp_decoder.h"
#include "platform/pictures/codecs/bmp_encoder.h"
#include "platform/pictures/codecs/decoded_image.h"
#include "platform/pictures/codecs/ico_decoder.h"
#include "platform/pictures/codecs/jpeg_decoder.h"
#include "platform/pictures/codecs/picture_size.h"
