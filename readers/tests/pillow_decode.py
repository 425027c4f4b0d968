#!/usr/bin/python3
"""Prints a picture as Pillow decodes it, turned as its EXIF orientation says
(ImageOps.exif_transpose), as a PAM of RGB and alpha on standard output: the readers'
tests' independent decode of an oriented picture."""
import sys

from PIL import Image, ImageOps

picture = ImageOps.exif_transpose(Image.open(sys.argv[1])).convert("RGBA")
width, height = picture.size
sys.stdout.buffer.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" %
                        (width, height) + picture.tobytes())
