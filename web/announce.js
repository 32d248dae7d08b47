"use strict";
// What a screen reader hears: the live region gets whole sentences, each
// once, as soon as the narrator has typed their last word, and the screen's
// prompts and states (the instructions, the suspension, the run-again
// question, the end, the page's notes) when they appear.
var dpAnnounce = (function () {
  const KEPT = 4;  // messages left in the region; older ones are removed
  // A sentence: up to its closing punctuation (and a closing quote or
  // bracket), followed by a space or the end of the text.
  const SENTENCE = /^.*?[.!?:]["')\]]*(?= |$)/;

  const normal = (text) => text.replace(/\s+/g, " ").trim();

  function create(region) {
    let pending = "";

    function say(text) {
      if (!text) return;
      const p = document.createElement("p");
      p.textContent = text;
      region.appendChild(p);
      while (region.childElementCount > KEPT) region.firstElementChild.remove();
    }

    return {
      // A piece the narrator has typed. The pieces of a sentence typed
      // over several rows are joined; a piece of one word or figure that
      // starts no sentence is data being entered, not narration.
      typed(text) {
        const piece = normal(text);
        if (!piece) return;
        if (!pending && !/\S \S/.test(piece)) return;
        pending = pending ? pending + " " + piece : piece;
        for (let m = SENTENCE.exec(pending); m; m = SENTENCE.exec(pending)) {
          say(m[0]);
          pending = pending.slice(m[0].length).trim();
        }
      },
      // A prompt or state, said at once. A sentence being typed is kept
      // when the narration `resumes` afterwards; else what was typed of it
      // is said first, as it is (the contact's address has no full stop).
      now(text, resumes) {
        if (!resumes && pending) {
          say(pending);
          pending = "";
        }
        say(normal(text));
      },
    };
  }

  return { create };
})();
