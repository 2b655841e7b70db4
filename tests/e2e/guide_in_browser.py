#!/usr/bin/env python3
"""The teacher's guide and the worksheet pages as a browser shows them.

Loads each page, laid out as the package installs it, in Debian's Chromium
(headless) inside a frame of a probe page, and checks what a teacher sees:
every picture loaded (the wiring sheet at its full size, scaled to the
page), every link to a place in the page has its target, every link to a
file next to it leads to one. Keeps screenshots of the guide: its beginning
and its wiring sheet.

    guide_in_browser.py DOC-DIR SHOT-DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

PAGES = ["guia-del-profesor.html", "ficha-del-alumno.html", "ficha-soluciones.html"]

PROBE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<iframe id="page" src="%(url)s" style="width:1000px;height:800px"></iframe>
<pre id="result">pending</pre>
<script>
const frame = document.getElementById("page");
frame.addEventListener("load", async () => {
  const doc = frame.contentDocument;
  const images = [...doc.images];
  await Promise.all(images.map(img => img.complete ? null :
      new Promise(done => { img.onload = img.onerror = done; })));
  const found = {images: [], missingTargets: [], brokenLinks: []};
  for (const img of images) {
    found.images.push({src: img.getAttribute("src"), natural: img.naturalWidth,
                       shown: img.getBoundingClientRect().width});
  }
  for (const a of doc.querySelectorAll("a[href]")) {
    const href = a.getAttribute("href");
    if (href.startsWith("#")) {
      if (!doc.getElementById(href.slice(1))) found.missingTargets.push(href);
    } else if (!/^[a-z]+:/.test(href)) {
      const request = new XMLHttpRequest();
      request.open("GET", new URL(href, doc.baseURI), false);
      try { request.send(); } catch (e) { found.brokenLinks.push(href); continue; }
      if (!request.responseText && !request.response) found.brokenLinks.push(href);
    }
  }
  document.getElementById("result").textContent = "RESULT" + JSON.stringify(found) + "END";
});
</script></body></html>
"""


# The guide in a frame the size of a window, scrolled to the wiring sheet.
AT_SHEET = """<!DOCTYPE html>
<html><head><style>body { margin: 0; } iframe { border: 0; width: 1000px; height: 1400px; }</style>
</head><body><iframe id="page" src="%(url)s"></iframe>
<script>
const frame = document.getElementById("page");
frame.addEventListener("load", () => {
  const view = frame.contentWindow;
  const sheet = [...frame.contentDocument.images]
      .find(img => img.getAttribute("src") === "cableado-arduino.png");
  if (sheet) view.scrollTo(0, sheet.getBoundingClientRect().top + view.scrollY - 80);
});
</script></body></html>
"""


def chromium(*args):
    # Only our own local pages are loaded; the sandbox cannot start as root
    # or inside some containers, so it is left off.
    command = ["chromium", "--headless", "--no-sandbox", "--disable-gpu",
               "--hide-scrollbars", "--allow-file-access-from-files", *args]
    return subprocess.run(command, capture_output=True, text=True, timeout=180)


def main():
    doc_dir, shot_dir = (os.path.abspath(p) for p in sys.argv[1:3])
    if not shutil.which("chromium"):
        print("chromium is missing: install the package chromium", file=sys.stderr)
        return 1
    os.makedirs(shot_dir, exist_ok=True)
    failures = []
    with tempfile.TemporaryDirectory() as home:
        os.environ["HOME"] = home  # a profile of its own, thrown away
        for page in PAGES:
            url = "file://" + os.path.join(doc_dir, page)
            probe = os.path.join(home, "probe.html")
            with open(probe, "w", encoding="utf-8") as out:
                out.write(PROBE % {"url": url})
            dom = chromium("--virtual-time-budget=10000", "--dump-dom", "file://" + probe).stdout
            if "RESULT" not in dom:
                failures.append(f"{page}: the probe got no answer from Chromium")
                continue
            found = json.loads(dom.split("RESULT", 1)[1].split("END", 1)[0])
            print(page, json.dumps(found, ensure_ascii=False))
            for image in found["images"]:
                if image["natural"] == 0:
                    failures.append(f"{page}: picture {image['src']} does not load")
                if not 0 < image["shown"] <= 1000:
                    failures.append(f"{page}: picture {image['src']} shown {image['shown']} wide")
            failures += [f"{page}: no target for {t}" for t in found["missingTargets"]]
            failures += [f"{page}: link to a missing file {l}" for l in found["brokenLinks"]]
            if page == "guia-del-profesor.html":
                sheet = [i for i in found["images"] if i["src"] == "cableado-arduino.png"]
                if not sheet or sheet[0]["natural"] != 1240:
                    failures.append("the guide does not show the wiring sheet at its size")
                with open(probe, "w", encoding="utf-8") as out:
                    out.write(AT_SHEET % {"url": url})
                chromium("--window-size=1000,1400",
                         "--screenshot=" + os.path.join(shot_dir, "guia-cableado.png"),
                         "file://" + probe)
                chromium("--window-size=1000,1400",
                         "--screenshot=" + os.path.join(shot_dir, "guia-del-profesor.png"), url)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
