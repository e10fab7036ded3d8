"""Writes the release zip from its staging folder, the same bytes for the same files on any
machine at any time: the top folder first, then its files in byte order of their names, each
dated at the commit's time in UTC (a zip's times name no zone), with fixed modes (0755 the
folder, 0644 a file), no owner and no extra fields. Fails on a subfolder, which the release
does not have.

usage: release_zip.py STAGE TOP ZIP SOURCE
    STAGE/TOP is the folder to zip, ZIP the file to write; the time is SOURCE_DATE_EPOCH if
    set, else the time of SOURCE's checked-out commit.
"""
import os
import subprocess
import sys
import time
import zipfile

UNIX = 3                    # "made by" system: Unix, so that the modes below are read
DIRECTORY_ATTRIBUTE = 0x10  # the MS-DOS attribute of a folder
FIRST_ZIP_TIME = 315532800  # 1980-01-01, where a zip's dates begin (SOURCE_DATE_EPOCH=0 is common)


def commit_time(source):
    """Seconds since 1970 of the commit the build is made from."""
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        out = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], check=True,
                             capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit("release_zip.py: no commit time from git in %s (%s): set SOURCE_DATE_EPOCH"
                 % (source, e))
    return int(out)


def entry(name, stamp, mode):
    """The header of one entry: its name, the time and a Unix mode, nothing else."""
    info = zipfile.ZipInfo(name, date_time=time.gmtime(stamp)[:6])
    info.create_system = UNIX
    info.external_attr = mode << 16
    return info


def main(stage, top, zip_path, source):
    stamp = max(commit_time(source), FIRST_ZIP_TIME)
    folder = os.path.join(stage, top)
    names = sorted(os.listdir(folder), key=os.fsencode)
    for name in names:
        if not os.path.isfile(os.path.join(folder, name)):
            sys.exit("release_zip.py: %s is not a file" % os.path.join(folder, name))
    with zipfile.ZipFile(zip_path, "w") as z:
        top_entry = entry(top + "/", stamp, 0o40755)
        top_entry.external_attr |= DIRECTORY_ATTRIBUTE
        z.writestr(top_entry, b"")
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            z.writestr(entry(top + "/" + name, stamp, 0o100644), data,
                       compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    print("release_zip.py: %s, %d files, dated %s UTC"
          % (zip_path, len(names), time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(stamp))))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit("usage: release_zip.py STAGE TOP ZIP SOURCE")
    main(*sys.argv[1:])
