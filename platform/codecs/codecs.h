#pragma once
// The picture codecs in one include: decoders, animations, the encoders and the size check.

#include "platform/codecs/animation.h"
#include "platform/codecs/bmp_decoder.h"
#include "platform/codecs/bmp_encoder.h"
#include "platform/codecs/decoded_image.h"
#include "platform/codecs/exif.h"
#include "platform/codecs/gif_decoder.h"
#include "platform/codecs/heif_decoder.h"
#include "platform/codecs/ico_decoder.h"
#include "platform/codecs/jpeg_decoder.h"
#include "platform/codecs/jpeg_encoder.h"
#include "platform/codecs/jxl_decoder.h"
#include "platform/codecs/picture_size.h"
#include "platform/codecs/png_decoder.h"
#include "platform/codecs/png_encoder.h"
#include "platform/codecs/tiff_decoder.h"
#include "platform/codecs/webp_decoder.h"
