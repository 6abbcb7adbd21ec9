// The page around the program (built in front of the program's own script):
// the working folder kept in the browser's storage, the screen, the keys,
// the speaker, and the operator's panel. web.cpp and storage_sync.cpp reach
// it through the Module.veld* functions.
'use strict';

(function () {
  const kFolder = '/work';  // the working folder, kept in the browser's storage
  const kShipped = '/shipped';  // the shipped data set, built into the page
  const kCheckFolder = '/check';  // a laboratory's files while they are checked
  const kScreenW = 640;
  const kScreenH = 350;
  // The files a laboratory may put in place of the shipped ones.
  const kDataFile = /^(question\.dat|answer\.dat|interpre\.doc|veldmus\.dat|pic([1-9]|1[0-9]|2[0-4])\.img)$/;
  const kText = {
    begin: 'Нажмите любую клавишу, чтобы начать',
    noStorage: 'Браузер не даёт хранилища: записи не сохранятся. Откройте страницу в обычном (не приватном) окне.',
    busy: 'Программа уже открыта в другой вкладке этого браузера. Закройте эту вкладку.',
    ended: 'Программа завершена (код выхода %). Нажмите «Начать заново», чтобы продолжить.',
    fatal: 'Ошибка',
    kept: 'Сохранено в хранилище браузера: ',
    empty: 'Записей и отчётов в папке пока нет.',
    checkOk: 'Замечаний нет.',
    onlyData: 'Загружать можно только файлы теста: question.dat, answer.dat, pic1.img … pic24.img, interpre.doc, veldmus.dat. Не взяты: ',
    loaded: 'Файлы положены в папку: ',
    loadWhileRunning: 'Файлы можно загрузить до начала работы или после её завершения.',
  };

  const $ = (id) => document.getElementById(id);
  const page = {
    storageOk: false,
    started: false,
    running: false,
    finished: false,
    exitCode: null,
    fatal: '',
    keys: [],
    sleeper: null,
    timer: null,
    waitingForKey: false,
    presents: 0,
    lastPresentMs: 0,
    firstFrameMs: 0,
    lastKeyMs: 0,
    keptMs: 0,
    frame: null,
    audio: null,
    pendingHz: 0,
  };
  window.veldPage = page;

  // --- The working folder ---------------------------------------------------

  // The storage takes a file when its time stamp (in whole milliseconds)
  // differs from the stored one: a sync returns only once the clock has
  // moved on, so that a change after it never bears the stamp just stored.
  function keepFolder() {
    if (!page.storageOk) return Promise.resolve(0);
    const startMs = Date.now();
    return new Promise((resolve) => {
      FS.syncfs(false, (error) => {
        if (!error) page.keptMs = performance.now();
        const done = () => {
          resolve(error ? 0 : 1);
          showFiles();
        };
        const finish = () => (Date.now() > startMs ? done() : setTimeout(finish, 1));
        finish();
      });
    });
  }
  Module.veldKeepWorkingFolder = keepFolder;

  function exists(path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }

  function folderFiles(folder) {
    const names = [];
    const walk = (dir, prefix) => {
      for (const name of FS.readdir(dir).sort()) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        const mode = FS.stat(path).mode;
        if (FS.isDir(mode)) walk(path, prefix + name + '/');
        else if (FS.isFile(mode)) names.push(prefix + name);
      }
    };
    walk(folder, '');
    return names;
  }

  // The shipped files the folder lacks; a file already there is never replaced.
  function stageShipped() {
    let staged = 0;
    for (const name of folderFiles(kShipped)) {
      if (exists(kFolder + '/' + name)) continue;
      FS.writeFile(kFolder + '/' + name, FS.readFile(kShipped + '/' + name));
      ++staged;
    }
    return staged;
  }

  function openFolder() {
    FS.mkdir(kFolder);
    let mounted = false;
    try {
      if (typeof indexedDB !== 'undefined' && indexedDB) {
        FS.mount(IDBFS, {}, kFolder);
        mounted = true;
      }
    } catch (e) {
      mounted = false;
    }
    addRunDependency('veld-folder');
    const ready = (error) => {
      page.storageOk = mounted && !error;
      if (!page.storageOk) note(kText.noStorage);
      removeRunDependency('veld-folder');
    };
    if (mounted) FS.syncfs(true, ready);
    else ready(null);
  }

  // One page per folder: a second tab of the same page would overwrite the
  // first one's records with its own copy of the folder.
  function holdFolderLock(then) {
    if (!navigator.locks) return then(true);
    navigator.locks.request('veldoransk-working-folder', { ifAvailable: true }, (lock) => {
      if (!lock) {
        then(false);
        return null;
      }
      then(true);
      return new Promise(() => {});  // held while the page lives
    });
  }

  Module.noInitialRun = true;
  // After the built-in data set's own step, which is in the list already.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(
    () => {
      addRunDependency('veld-lock');
      holdFolderLock((free) => {
        if (!free) {
          page.busy = true;
          $('overlay-text').textContent = kText.busy;
          return;  // the program never starts here
        }
        openFolder();
        removeRunDependency('veld-lock');
      });
    });
  Module.onRuntimeInitialized = () => {
    const staged = stageShipped();
    FS.chdir(kFolder);
    const go = () => {
      page.ready = true;
      page.readyMs = performance.now();
      $('overlay-text').textContent = kText.begin;
      showFiles();
    };
    if (staged && page.storageOk) keepFolder().then(go);
    else go();
  };
  Module.print = (text) => console.log(text);
  Module.printErr = (text) => console.warn(text);

  function begin() {
    if (page.started || !page.ready) return;
    page.started = true;
    page.running = true;
    page.beginMs = performance.now();
    $('overlay').hidden = true;
    startAudio();
    setTimeout(() => Module.callMain([]), 0);
  }

  // --- The screen -----------------------------------------------------------

  let screenCanvas = null;
  let screenContext = null;
  let frameCanvas = null;
  let frameContext = null;
  let frameImage = null;

  // The largest 4:3 rectangle in the stage, in device pixels; the canvas
  // holds the picture enlarged by whole factors (sharp pixels) and the
  // browser smooths it to the rectangle.
  function layout() {
    if (!screenCanvas) return;
    const stage = $('stage');
    const ratio = window.devicePixelRatio || 1;
    const w = stage.clientWidth;
    const h = stage.clientHeight;
    let cssW = w;
    let cssH = Math.floor((w * 3) / 4);
    if (cssH > h) {
      cssH = h;
      cssW = Math.floor((h * 4) / 3);
    }
    screenCanvas.style.width = cssW + 'px';
    screenCanvas.style.height = cssH + 'px';
    const fx = Math.max(1, Math.floor((cssW * ratio) / kScreenW));
    const fy = Math.max(1, Math.floor((cssH * ratio) / kScreenH));
    if (screenCanvas.width !== kScreenW * fx || screenCanvas.height !== kScreenH * fy) {
      screenCanvas.width = kScreenW * fx;
      screenCanvas.height = kScreenH * fy;
    }
    drawScreen();
  }

  function drawScreen() {
    if (!screenContext || !page.frame) return;
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(frameCanvas, 0, 0, screenCanvas.width, screenCanvas.height);
  }

  Module.veldOpenScreen = () => {
    screenCanvas = $('screen');
    screenContext = screenCanvas && screenCanvas.getContext('2d', { alpha: false });
    frameCanvas = document.createElement('canvas');
    frameCanvas.width = kScreenW;
    frameCanvas.height = kScreenH;
    frameContext = frameCanvas.getContext('2d', { alpha: false });
    if (!screenContext || !frameContext) return false;
    frameImage = frameContext.createImageData(kScreenW, kScreenH);
    layout();
    return true;
  };

  Module.veldPresent = (rgba, width, height, graphics) => {
    frameImage.data.set(rgba);
    frameContext.putImageData(frameImage, 0, 0);
    page.frame = frameImage.data;
    page.graphics = graphics;
    drawScreen();
    page.presents += 1;
    page.lastPresentMs = performance.now();
    if (!page.firstFrameMs && graphics) page.firstFrameMs = page.lastPresentMs;
  };

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if ($('stage').requestFullscreen) $('stage').requestFullscreen();
  }

  // --- Keys and waiting -----------------------------------------------------

  function wake() {
    if (page.timer !== null) clearTimeout(page.timer);
    page.timer = null;
    const resolve = page.sleeper;
    page.sleeper = null;
    page.waitingForKey = false;
    if (resolve) resolve();
  }

  Module.veldSleep = (ms) =>
    new Promise((resolve) => {
      page.sleeper = resolve;
      if (page.keys.length || Module.veldCloseRequested) return wake();
      if (ms >= 0) page.timer = setTimeout(wake, ms);
      else page.waitingForKey = true;
    });

  Module.veldNextKey = () => page.keys.shift() || null;

  function onKeyDown(event) {
    // Only the panel's file field keeps its keys: after a click on one of its
    // buttons the subject's keys still go to the program, never to the button.
    if (event.target && event.target.tagName === 'INPUT') return;
    if (page.busy) return;
    if (!page.started) {
      event.preventDefault();
      begin();
      return;
    }
    if (event.key === 'Enter' && event.altKey) {
      event.preventDefault();
      toggleFullscreen();
      return;
    }
    // The browser keeps its developer tools and the system keys.
    if (event.key === 'F12' || event.metaKey) return;
    event.preventDefault();
    if (!page.running || event.isComposing) return;
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
    page.keys.push({ key: event.key, code: event.code, modifiers: modifiers, timeMs: event.timeStamp });
    page.lastKeyMs = event.timeStamp;
    wake();
  }

  // Closing the tab breaks the test off, as closing the window does; what
  // the program can still write before the page goes is kept.
  function onPageHide() {
    if (!page.running) return;
    Module.veldCloseRequested = true;
    wake();
  }

  // --- The speaker ----------------------------------------------------------

  function startAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || page.audio) return;
    try {
      const context = new Context();
      const tone = context.createOscillator();
      tone.type = 'square';
      const gain = context.createGain();
      gain.gain.value = 0;
      tone.connect(gain).connect(context.destination);
      tone.start();
      page.audio = { context: context, tone: tone, gain: gain };
      context.resume();
      Module.veldSpeaker(page.pendingHz, page.pendingLevel || 0);
    } catch (e) {
      page.audio = null;  // no sound: the program runs silently
    }
  }

  const kRampS = 0.002;  // no clicks on starts and stops
  // A running audio context costs the CPU even when silent: after a silent
  // spell it is suspended, and woken for the next sound.
  const kSilentSpellMs = 1500;
  function soundWanted(quietAfterMs) {
    const audio = page.audio;
    if (audio.suspendTimer) clearTimeout(audio.suspendTimer);
    audio.suspendTimer = null;
    if (audio.context.state === 'suspended') audio.context.resume();
    if (quietAfterMs !== null) {
      audio.suspendTimer = setTimeout(() => {
        audio.suspendTimer = null;
        audio.context.suspend();
      }, quietAfterMs + kSilentSpellMs);
    }
  }

  Module.veldSpeaker = (hz, level) => {
    page.pendingHz = hz;
    page.pendingLevel = level;
    page.speakerHz = hz;
    const audio = page.audio;
    if (!audio) return;
    soundWanted(hz > 0 ? null : 0);
    const now = audio.context.currentTime;
    if (hz > 0) audio.tone.frequency.setValueAtTime(Math.min(hz, 20000), now);
    audio.gain.gain.cancelScheduledValues(now);
    audio.gain.gain.setValueAtTime(audio.gain.gain.value, now);
    audio.gain.gain.linearRampToValueAtTime(hz > 0 ? level : 0, now + kRampS);
  };

  Module.veldBell = (hz, durationMs, level) => {
    const audio = page.audio;
    if (!audio) return;
    const context = audio.context;
    if (page.speakerHz === 0) soundWanted(durationMs);
    const now = context.currentTime;
    const beep = context.createOscillator();
    beep.type = 'square';
    beep.frequency.value = hz;
    const gain = context.createGain();
    gain.gain.setValueAtTime(0, now);
    gain.gain.linearRampToValueAtTime(level, now + kRampS);
    gain.gain.setValueAtTime(level, now + durationMs / 1000 - kRampS);
    gain.gain.linearRampToValueAtTime(0, now + durationMs / 1000);
    beep.connect(gain).connect(context.destination);
    beep.start(now);
    beep.stop(now + durationMs / 1000 + 0.01);
  };

  // --- The end --------------------------------------------------------------

  Module.veldReportFatal = (message) => {
    page.fatal = message;
    note(kText.fatal + ': ' + message, true);
  };

  Module.veldFinish = (exitCode) => {
    page.running = false;
    page.finished = true;
    page.exitCode = exitCode;
    // A fatal error's message stays in view above the end.
    const ended = kText.ended.replace('%', exitCode);
    if (page.fatal) note(kText.fatal + ': ' + page.fatal + '\n' + ended, true);
    else note(ended);
    $('restart').hidden = false;
    showFiles();
  };

  function note(text, alarm) {
    const box = $('note');
    box.textContent = text;
    box.hidden = false;
    box.className = alarm ? 'alarm' : '';
  }

  // --- The operator's panel -------------------------------------------------

  function fileBlob(path) {
    return new Blob([FS.readFile(path)], { type: 'application/octet-stream' });
  }

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // The folder's records and reports: not the data files (the shipped ones
  // or the laboratory's own, which it has) nor anything else shipped.
  function recordFiles() {
    if (!exists(kFolder)) return [];
    return folderFiles(kFolder).filter((name) => !kDataFile.test(name) && !exists(kShipped + '/' + name));
  }

  function zipFolder() {
    const entries = {};
    for (const name of recordFiles()) entries[name] = [FS.readFile(kFolder + '/' + name), { mtime: new Date() }];
    return fflate.zipSync(entries, { level: 6 });
  }
  page.zipFolder = zipFolder;

  function zipName() {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return 'veldoransk-' + now.getFullYear() + '-' + two(now.getMonth() + 1) + '-' + two(now.getDate()) + '.zip';
  }

  function showFiles() {
    const list = $('files');
    if (!list || !page.ready) return;
    list.textContent = '';
    const names = recordFiles();
    if (!names.length) {
      const item = document.createElement('li');
      item.textContent = kText.empty;
      list.appendChild(item);
    }
    for (const name of names) {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = name;
      const size = FS.stat(kFolder + '/' + name).size;
      button.title = size + ' B';
      button.addEventListener('click', () => download(fileBlob(kFolder + '/' + name), name.split('/').pop()));
      item.appendChild(button);
      list.appendChild(item);
    }
    $('zip').disabled = !names.length;
    $('kept').textContent = page.keptMs ? kText.kept + new Date(performance.timeOrigin + page.keptMs).toLocaleTimeString() : '';
  }

  function clearCheckFolder() {
    if (!exists(kCheckFolder)) FS.mkdir(kCheckFolder);
    for (const name of FS.readdir(kCheckFolder)) {
      if (name !== '.' && name !== '..') FS.unlink(kCheckFolder + '/' + name);
    }
  }

  // A laboratory's files: checked by the data-set check in a copy of the
  // folder with them in place; put into the folder on the operator's word.
  let chosen = [];
  async function checkChosen(fileList) {
    const out = $('check');
    if (page.running) {
      out.textContent = kText.loadWhileRunning;
      return;
    }
    const files = Array.from(fileList);
    const refused = files.filter((file) => !kDataFile.test(file.name)).map((file) => file.name);
    chosen = [];
    for (const file of files) {
      if (kDataFile.test(file.name)) chosen.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    }
    clearCheckFolder();
    for (const name of FS.readdir(kFolder)) {
      const path = kFolder + '/' + name;
      if (FS.isFile(FS.stat(path).mode)) FS.writeFile(kCheckFolder + '/' + name, FS.readFile(path));
    }
    for (const file of chosen) FS.writeFile(kCheckFolder + '/' + file.name, file.bytes);
    const findings = Module.ccall('veld_web_check_data_set', 'string', ['string'], [kCheckFolder]);
    let text = refused.length ? kText.onlyData + refused.join(', ') + '\n\n' : '';
    text += findings || kText.checkOk;
    out.textContent = text;
    page.checkText = text;
    $('load').disabled = !chosen.length;
  }

  async function loadChosen() {
    if (page.running || !chosen.length) return;
    for (const file of chosen) FS.writeFile(kFolder + '/' + file.name, file.bytes);
    const names = chosen.map((file) => file.name);
    chosen = [];
    $('load').disabled = true;
    await keepFolder();
    $('check').textContent += '\n' + kText.loaded + names.join(', ');
  }
  page.checkFiles = checkChosen;
  page.loadFiles = loadChosen;

  function wirePanel() {
    $('zip').addEventListener('click', () => download(new Blob([zipFolder()], { type: 'application/zip' }), zipName()));
    $('fullscreen').addEventListener('click', toggleFullscreen);
    $('restart').addEventListener('click', () => location.reload());
    $('datafiles').addEventListener('change', (event) => checkChosen(event.target.files));
    $('load').addEventListener('click', loadChosen);
    $('overlay').addEventListener('click', begin);
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('pagehide', onPageHide);
    window.addEventListener('resize', layout);
    // The panel opened or closed changes the screen's room too.
    if (window.ResizeObserver) new ResizeObserver(layout).observe($('stage'));
    document.addEventListener('fullscreenchange', layout);
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', wirePanel);
  else wirePanel();
})();
