"use strict";
// Where the screen and the controls go. The screen is the largest 4:3 box
// that leaves the controls room beside it or below it (beside first in a
// landscape window, below first in a portrait one), so long as it keeps
// 90% of the size it would have alone; in fullscreen, or otherwise it takes the whole window and the controls lie over its
// bottom edge, shown while the visitor uses the page. Sizes are whole
// device pixels, so that the canvas maps onto the device's pixels.
var dpLayout = (function () {
  const KEEP = 0.9;
  const SIDE_MIN = 124, SIDE_MAX = 280;

  function create(main, screenEl, controls, onScreenSize) {
    const root = document.documentElement;

    // The largest 4:3 box in w x h, in device pixels.
    function fit(w, h, dpr) {
      const width = Math.floor(Math.max(0, Math.min(w, (h * 4) / 3)) * dpr);
      return { width, height: Math.floor((width * 3) / 4) };
    }

    function place(mode, w, h, dpr) {
      main.dataset.layout = mode;
      if (mode === "beside") {
        // The column takes the room the screen leaves, between SIDE_MIN
        // and SIDE_MAX CSS pixels.
        const spare = w - fit(w, h, 1).width;
        root.style.setProperty("--side", Math.round(Math.min(SIDE_MAX, Math.max(SIDE_MIN, spare))) + "px");
        return fit(w - controls.offsetWidth, h, dpr);
      }
      if (mode === "below") return fit(w, h - controls.offsetHeight, dpr);
      return fit(w, h, dpr);
    }

    // The controls fit the room they have, in the window.
    function controlsFit(w, h) {
      const r = controls.getBoundingClientRect();
      return r.right <= w + 0.5 && r.bottom <= h + 0.5 && controls.scrollHeight <= controls.clientHeight + 1 &&
        controls.scrollWidth <= controls.clientWidth + 1;
    }

    function setSize(size, dpr) {
      root.style.setProperty("--screen-w", size.width / dpr + "px");
      root.style.setProperty("--screen-h", size.height / dpr + "px");
    }

    function update() {
      const w = root.clientWidth, h = root.clientHeight, dpr = window.devicePixelRatio || 1;
      const alone = fit(w, h, dpr);
      let size = null;
      // In fullscreen the screen is centred, the controls over it.
      const modes = document.fullscreenElement ? [] : w >= h ? ["beside", "below"] : ["below", "beside"];
      for (const mode of modes) {
        if (size) break;
        const s = place(mode, w, h, dpr);
        setSize(s, dpr);
        if (s.width >= KEEP * alone.width && controlsFit(w, h)) size = s;
      }
      if (!size) size = place("over", w, h, dpr);
      setSize(size, dpr);
      onScreenSize(size.width, size.height);
    }

    // Controls over the screen show while the pointer moves or the
    // keyboard is in them, and for a few seconds after.
    let hideTimer = null;
    function reveal() {
      main.classList.add("controls-shown");
      clearTimeout(hideTimer);
      hideTimer = setTimeout(() => main.classList.remove("controls-shown"), 3000);
    }
    main.addEventListener("pointermove", reveal);
    main.addEventListener("pointerdown", reveal);

    window.addEventListener("resize", update);
    document.addEventListener("fullscreenchange", update);
    new ResizeObserver(update).observe(root);
    // A change of device pixel ratio (zoom, another monitor) changes the
    // device pixels without always resizing the window.
    function watchRatio() {
      const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
      const once = () => {
        query.removeEventListener("change", once);
        update();
        watchRatio();
      };
      query.addEventListener("change", once);
    }
    watchRatio();
    update();
    return { update };
  }

  return { create };
})();
