"""Pillow's bicubic turn on the photos fine_turn_compare wrote: the same round trip (centre on
centre, turned size, back onto the photo's own size) and the same PSNR, then the time of
rotate(3, BICUBIC, expand=True) on the 6000 x 4000 photo."""
import math
import sys
import time

from PIL import Image, ImageChops, ImageStat

ANGLES = [3, 7.5, 15, 30, 45]


def turned_size(w, h, degrees):
    # The same whole-pixel size as ours: floor of the bounding box from truncated 16.16 factors.
    r = math.radians(degrees)
    s, c = abs(int(65536 * math.sin(r))), abs(int(65536 * math.cos(r)))
    return (c * w + s * h) >> 16, (s * w + c * h) >> 16


def turn(image, degrees, size):
    # Output pixel centre -> picture point, counter-clockwise on the screen; Pillow's affine
    # data maps output coordinates to input ones.
    r = math.radians(degrees)
    c, s = math.cos(r), math.sin(r)
    w, h = image.size
    cw, ch = size
    data = (c, -s, w / 2 - c * cw / 2 + s * ch / 2, s, c, h / 2 - s * cw / 2 - c * ch / 2)
    return image.transform(size, Image.AFFINE, data, resample=Image.BICUBIC)


def psnr(a, b):
    w, h = a.size
    box = (w // 4, h // 4, w * 3 // 4, h * 3 // 4)
    diff = ImageChops.difference(a.crop(box).convert("RGB"), b.crop(box).convert("RGB"))
    mse = sum(v * v for v in ImageStat.Stat(diff).rms) / 3
    return 10 * math.log10(255 * 255 / mse)


def main(folder):
    photo = Image.open(folder + "/photo-900x600.png").convert("RGBA")
    print("Pillow, the same round trip: PSNR (dB)")
    for a in ANGLES:
        size = turned_size(*photo.size, a)
        back = turn(turn(photo, a, size), -a, photo.size)
        print("%8.1f %10.2f" % (a, psnr(photo, back)))
    big = Image.open(folder + "/photo-6000x4000.png").convert("RGB")
    best = 1e30
    for _ in range(3):
        t0 = time.perf_counter()
        big.rotate(3, resample=Image.BICUBIC, expand=True)
        best = min(best, time.perf_counter() - t0)
    print("6000 x 4000 rotate(3, BICUBIC, expand=True): %.0f ms (best of 3)" % (best * 1000))


if __name__ == "__main__":
    main(sys.argv[1])
