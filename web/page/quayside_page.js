// The page around the game: hands the program its canvas and its command line (each `arg`
// of the address, in order: index.html?arg=--seed&arg=7), shows the loading state, keeps
// the keyboard on the canvas, and publishes what the browser tests read (window.qsPage).
// index.html?hold=N stops the frames after frame N, its picture left on the page.
(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const query = new URLSearchParams(location.search);
  const args = query.getAll('arg');
  const page = (window.qsPage = { started: false, ended: null, errors: [], startedAt: performance.now() });

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => { status.textContent = text; status.style.display = text ? 'block' : 'none'; },
    onRuntimeInitialized: () => {
      page.started = true;
      status.style.display = 'none';
      canvas.focus();
    },
    qsRunEnded: (code) => { page.ended = code; },
    qsHoldAtFrame: Number(query.get('hold')) || 0,
    onAbort: (what) => { page.errors.push(String(what)); status.textContent = 'The game stopped: ' + what; },
  };

  // Keys go to the canvas even when the page itself was clicked.
  window.addEventListener('pointerdown', () => canvas.focus());
  // A long press or a double tap must not select, zoom or scroll.
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });
  document.addEventListener('dblclick', (e) => e.preventDefault());
})();
