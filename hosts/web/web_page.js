// The page's side of the browser host (linked with --js-library): the canvas, the hidden text
// field that takes the keys and the input method's text, the message overlay, and the waits
// that suspend the frame loop (ASYNCIFY) so the browser can draw and deliver input.
mergeInto(LibraryManager.library, {
  $WebPage: {
    canvas: null,
    context: null,
    field: null,
    imageWidth: 640,
    imageHeight: 480,
    textRect: [120, 460, 640, 476],
    // Resumes the frame loop's wait when input arrives (set only while it waits for input).
    wakeOnInput: null,
    imeName: '',
    // The text of a composition that just ended: the input event that may follow it carries
    // the same text, already delivered.
    endedComposition: null,
    ended: false,
    presented: false,

    // Whole factor in device pixels, as the desktop window scales: the largest that fits.
    layout: function() {
      var canvas = WebPage.canvas;
      var ratio = window.devicePixelRatio || 1;
      var scale = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / WebPage.imageWidth,
                                                   window.innerHeight * ratio / WebPage.imageHeight)));
      canvas.style.width = (WebPage.imageWidth * scale / ratio) + 'px';
      canvas.style.height = (WebPage.imageHeight * scale / ratio) + 'px';
      WebPage.placeField();
    },

    // The field sits on the text line, so the input method's candidate window opens there.
    placeField: function() {
      var box = WebPage.canvas.getBoundingClientRect();
      var sx = box.width / WebPage.imageWidth;
      var sy = box.height / WebPage.imageHeight;
      var r = WebPage.textRect;
      var style = WebPage.field.style;
      style.left = (window.scrollX + box.left + r[0] * sx) + 'px';
      style.top = (window.scrollY + box.top + r[1] * sy) + 'px';
      style.width = Math.max(1, (r[2] - r[0]) * sx) + 'px';
      style.height = Math.max(1, (r[3] - r[1]) * sy) + 'px';
    },

    // Picture pixels under the pointer; null outside the picture.
    pointAt: function(event) {
      var box = WebPage.canvas.getBoundingClientRect();
      if (box.width <= 0 || box.height <= 0) return null;
      var x = Math.floor((event.clientX - box.left) * WebPage.imageWidth / box.width);
      var y = Math.floor((event.clientY - box.top) * WebPage.imageHeight / box.height);
      if (x < 0 || y < 0 || x >= WebPage.imageWidth || y >= WebPage.imageHeight) return null;
      return [x, y];
    },

    wake: function() {
      var wake = WebPage.wakeOnInput;
      WebPage.wakeOnInput = null;
      if (wake) wake();
    },

    key: function(down, vk, typed) {
      if (WebPage.ended) return;
      _web_host_key(down ? 1 : 0, vk, typed);
      WebPage.wake();
    },

    text: function(kind, text) {
      if (WebPage.ended) return;
      var size = lengthBytesUTF8(text) + 1;
      var bytes = _malloc(size);
      stringToUTF8(text, bytes, size);
      _web_host_text(kind, bytes);
      _free(bytes);
      WebPage.wake();
    },

    // Plain text (not composed): each character as typed.
    chars: function(text) {
      if (WebPage.ended) return;
      for (var c of text) _web_host_char(c.codePointAt(0));
      WebPage.wake();
    },

    // The user's language: ?lang= in the page's address, else the browser's.
    language: function() {
      return new URLSearchParams(window.location.search).get('lang') || navigator.language || 'en-US';
    },

    // The browser does not say which input method runs: the first composition names it by
    // the user's language.
    announceIme: function() {
      if (WebPage.imeName) return;
      var language = WebPage.language();
      var name = language;
      try {
        name = new Intl.DisplayNames(['en'], {type: 'language'}).of(language.split('-')[0]) || language;
      } catch (e) {
      }
      WebPage.imeName = name;
      WebPage.text(2, name);
    },

    // Keys whose browser default (scrolling, leaving the field, editing it) the program's
    // own meaning replaces.
    ownKeys: [8, 9, 13, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46],
    // The characters TranslateMessage makes of the control keys.
    controlCharacter: {8: 8, 9: 9, 13: 13, 27: 27},

    onKeyDown: function(event) {
      WebPage.endedComposition = null;
      // A key the input method takes is the process key, as the platform reports it.
      if (event.isComposing || event.keyCode === 229) {
        WebPage.key(true, 0xE5, 0);
        return;
      }
      var vk = event.keyCode;
      if (!vk) return;
      var typed = WebPage.controlCharacter[vk] || 0;
      var plain = !event.ctrlKey && !event.altKey && !event.metaKey;
      if (plain && event.key.length === 1) {
        var code = event.key.charCodeAt(0);
        // ASCII goes with its key; anything else arrives as the field's input.
        if (code >= 32 && code < 127) typed = code;
      }
      if (typed !== 0 || WebPage.ownKeys.indexOf(vk) >= 0) event.preventDefault();
      WebPage.key(true, vk, typed);
    },

    onKeyUp: function(event) {
      if (event.keyCode === 229 || !event.keyCode) return;
      WebPage.key(false, event.keyCode, 0);
    },

    onInput: function(event) {
      var field = WebPage.field;
      if (event.isComposing || (event.inputType || '').indexOf('Composition') >= 0) return;
      var text = event.data !== null && event.data !== undefined ? event.data : field.value;
      field.value = '';
      if (WebPage.endedComposition !== null && text === WebPage.endedComposition) {
        WebPage.endedComposition = null;
        return;
      }
      WebPage.endedComposition = null;
      if (text) WebPage.chars(text);
    },

    attach: function() {
      var body = document.body;
      body.style.margin = '0';
      body.style.background = '#000';
      body.style.overflow = 'hidden';
      var canvas = document.createElement('canvas');
      canvas.id = 'screen';
      canvas.width = WebPage.imageWidth;
      canvas.height = WebPage.imageHeight;
      canvas.style.cssText = 'position:absolute;left:50%;top:50%;transform:translate(-50%,-50%);' +
                             'image-rendering:pixelated;image-rendering:crisp-edges;cursor:default';
      body.appendChild(canvas);
      var field = document.createElement('textarea');
      field.id = 'ime';
      field.setAttribute('autocomplete', 'off');
      field.setAttribute('autocapitalize', 'off');
      field.setAttribute('spellcheck', 'false');
      field.setAttribute('aria-label', 'Text input');
      // Invisible but focusable: the client draws the text itself.
      field.style.cssText = 'position:absolute;opacity:0;resize:none;border:0;padding:0;margin:0;' +
                            'overflow:hidden;caret-color:transparent;background:transparent;color:transparent;' +
                            'font-size:16px;line-height:16px;z-index:1;pointer-events:none';
      body.appendChild(field);
      WebPage.canvas = canvas;
      WebPage.context = canvas.getContext('2d', {alpha: false});
      WebPage.field = field;

      field.addEventListener('keydown', WebPage.onKeyDown);
      field.addEventListener('keyup', WebPage.onKeyUp);
      field.addEventListener('input', WebPage.onInput);
      field.addEventListener('compositionstart', function() {
        WebPage.endedComposition = null;
        WebPage.announceIme();
      });
      field.addEventListener('compositionupdate', function(event) { WebPage.text(0, event.data || ''); });
      field.addEventListener('compositionend', function(event) {
        var text = event.data || '';
        field.value = '';
        WebPage.endedComposition = text;
        if (text) WebPage.text(1, text);
        else WebPage.text(0, '');
      });

      var pressed = false;
      canvas.addEventListener('mousemove', function(event) {
        var p = WebPage.pointAt(event);
        if (p && !WebPage.ended) { _web_host_pointer(0, p[0], p[1]); WebPage.wake(); }
      });
      canvas.addEventListener('mousedown', function(event) {
        // The field keeps the focus: the keys go there.
        event.preventDefault();
        field.focus();
        var p = WebPage.pointAt(event);
        if (event.button !== 0 || !p || WebPage.ended) return;
        pressed = true;
        _web_host_pointer(1, p[0], p[1]);
        WebPage.wake();
      });
      // A release anywhere ends a press the program saw, so its button is never left held.
      window.addEventListener('mouseup', function(event) {
        if (event.button !== 0 || !pressed || WebPage.ended) return;
        pressed = false;
        var p = WebPage.pointAt(event);
        if (p) _web_host_pointer(2, p[0], p[1]);
        else _web_host_pointer(2, -1, -1);
        WebPage.wake();
      });
      document.addEventListener('mousedown', function(event) {
        if (event.target !== canvas && !event.target.closest('.isowalk-box')) {
          event.preventDefault();
          field.focus();
        }
      });
      window.addEventListener('blur', function() {
        if (!WebPage.ended) { _web_host_signal(1); WebPage.wake(); }
      });
      window.addEventListener('focus', function() { field.focus(); });
      window.addEventListener('pagehide', function() {
        if (!WebPage.ended) { _web_host_signal(0); WebPage.wake(); }
      });
      window.addEventListener('resize', WebPage.layout);
      WebPage.layout();
      field.focus();
    },

    overlay: function(caption, text, button) {
      var box = document.createElement('div');
      box.className = 'isowalk-box';
      box.setAttribute('role', 'alertdialog');
      box.style.cssText = 'position:fixed;left:50%;top:50%;transform:translate(-50%,-50%);z-index:2;' +
                          'background:#ddd;color:#000;font:14px sans-serif;padding:12px 16px;' +
                          'border:1px solid #888;min-width:240px;max-width:80%;white-space:pre-wrap';
      var title = document.createElement('div');
      title.style.fontWeight = 'bold';
      title.textContent = caption;
      var body = document.createElement('div');
      body.style.margin = '8px 0';
      body.textContent = text;
      box.appendChild(title);
      box.appendChild(body);
      if (button) box.appendChild(button);
      document.body.appendChild(box);
      return box;
    },
  },

  web_page_attach__deps: ['$WebPage', 'web_host_key', 'web_host_char', 'web_host_pointer', 'web_host_text',
                          'web_host_signal', 'malloc', 'free'],
  web_page_attach: function() {
    WebPage.attach();
  },

  web_page_screen_width: function() { return window.screen.width | 0; },
  web_page_screen_height: function() { return window.screen.height | 0; },

  web_page_show_window__deps: ['$WebPage'],
  web_page_show_window: function(title, width, height) {
    document.title = UTF8ToString(title);
    if (width !== WebPage.imageWidth || height !== WebPage.imageHeight) {
      WebPage.imageWidth = width;
      WebPage.imageHeight = height;
      WebPage.canvas.width = width;
      WebPage.canvas.height = height;
    }
    WebPage.layout();
  },

  // The page's monotonic clock, counted from the epoch.
  web_page_now: function() { return performance.timeOrigin + performance.now(); },

  web_page_wait_frame__deps: ['$WebPage'],
  web_page_wait_frame: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      requestAnimationFrame(function() { wakeUp(); });
    });
  },

  web_page_wait_input__deps: ['$WebPage'],
  web_page_wait_input: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      WebPage.wakeOnInput = function() { wakeUp(); };
    });
  },

  web_page_present__deps: ['$WebPage'],
  web_page_present: function(rgba, width, height) {
    if (width !== WebPage.canvas.width || height !== WebPage.canvas.height) {
      WebPage.canvas.width = width;
      WebPage.canvas.height = height;
    }
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    WebPage.context.putImageData(new ImageData(pixels, width, height), 0, 0);
    if (!WebPage.presented) {
      WebPage.presented = true;
      if (Module['onFirstFrame']) Module['onFirstFrame']();
      window.dispatchEvent(new Event('isowalk-first-frame'));
    }
  },

  web_page_message_box__deps: ['$WebPage'],
  web_page_message_box: function(caption, text) {
    var captionText = UTF8ToString(caption);
    var bodyText = UTF8ToString(text);
    return Asyncify.handleSleep(function(wakeUp) {
      var button = document.createElement('button');
      button.textContent = 'OK';
      var box = WebPage.overlay(captionText, bodyText, button);
      button.addEventListener('click', function() {
        box.remove();
        WebPage.field.focus();
        wakeUp();
      });
      button.focus();
    });
  },

  web_page_set_text_rect__deps: ['$WebPage'],
  web_page_set_text_rect: function(left, top, right, bottom) {
    WebPage.textRect = [left, top, right, bottom];
    if (WebPage.canvas) WebPage.placeField();
  },

  web_page_ime_name__deps: ['$WebPage'],
  web_page_ime_name: function(out, size) {
    stringToUTF8(WebPage.imeName, out, size);
  },

  web_page_locale__deps: ['$WebPage'],
  web_page_locale: function(out, size) {
    stringToUTF8(WebPage.language().replace('-', '_'), out, size);
  },

  // Said once, however the program ends. A failure's reason is the last line of ErrLog.txt,
  // which a page's user has no other way to read.
  web_page_ended__deps: ['$WebPage'],
  web_page_ended: function(code) {
    if (WebPage.ended) return;
    WebPage.ended = true;
    Module['exitCode'] = code;
    var text = 'The program ended.';
    if (code !== 0) {
      text = 'The program ended with exit code ' + code + '.';
      try {
        var lines = FS.readFile('ErrLog.txt', {encoding: 'utf8'}).split(/\r?\n/).filter(Boolean);
        if (lines.length) text += '\n' + lines[lines.length - 1];
      } catch (e) {
      }
    }
    WebPage.overlay(document.title || 'isowalk', text, null);
    if (Module['onEnded']) Module['onEnded'](code);
  },

  // exit() from inside the program (a fatal error) ends the page's run as WinMain's return does.
  exit__deps: ['web_page_ended'],
  exit: function(status) {
    _web_page_ended(status);
    exit(status);
  },
});
