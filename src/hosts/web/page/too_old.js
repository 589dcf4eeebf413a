// Run only by a browser that cannot load the page's modules, which cannot run the game either.
'use strict';
document.getElementById('message').textContent =
  'This browser is too old for the game: please open the page in a current browser.';
