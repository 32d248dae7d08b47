"use strict";
// The PC speaker: a tone is its square pulses, the speaker's cone pushed
// out and let back, sample by sample with sharp edges (no band limit), so
// that the 12,500 Hz key click is heard as the click it was and not as a
// faint whistle. Each tone is rendered once into an audio buffer and played
// from it. Mute is remembered between visits where the page may store it.
var dpSound = (function () {
  const LEVEL = 0.5;  // the pulses' height: full-scale is 1
  const STORE_KEY = "dutyplanner-demo.muted";

  // `seconds` of square pulses at `freq` Hz, from 0 to LEVEL, starting
  // with a push and ending at rest, into a buffer of `context`.
  function render(context, freq, seconds) {
    const rate = context.sampleRate;
    const length = Math.max(1, Math.round(seconds * rate));
    const buffer = context.createBuffer(1, length, rate);
    const data = buffer.getChannelData(0);
    for (let i = 0; i < length - 1; i++) data[i] = (i * freq / rate) % 1 < 0.5 ? LEVEL : 0;
    data[length - 1] = 0;
    return buffer;
  }

  function stored() {
    try {
      return window.localStorage.getItem(STORE_KEY) === "1";
    } catch (e) {
      return false;  // storage refused (private mode, a sandboxed frame)
    }
  }
  function store(muted) {
    try {
      window.localStorage.setItem(STORE_KEY, muted ? "1" : "0");
    } catch (e) {
      // not kept: the setting lasts for this visit only
    }
  }

  function create() {
    let context = null, muted = stored();
    const buffers = new Map();
    return {
      // Starts the audio on a visitor's gesture (browsers allow it no earlier).
      unlock() {
        if (muted) return;
        if (!context) {
          const Context = window.AudioContext || window.webkitAudioContext;
          if (!Context) return;
          try {
            context = new Context();
          } catch (e) {
            return;
          }
        }
        if (context.state === "suspended") context.resume();
      },
      play(freq, seconds) {
        if (muted || !context || !(freq > 0) || !(seconds > 0)) return;
        const key = freq + "/" + seconds;
        if (!buffers.has(key)) buffers.set(key, render(context, freq, seconds));
        const source = context.createBufferSource();
        source.buffer = buffers.get(key);
        source.connect(context.destination);
        source.start();
      },
      muted() { return muted; },
      setMuted(value) {
        muted = !!value;
        store(muted);
      },
    };
  }

  return { create, render };
})();
