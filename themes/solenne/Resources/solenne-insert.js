	// Preview only: the host's patches of Solenne's slides. A slide is "div.step" with the id
	// "sn_entry_<n>", its direct children the text block (div.solenne-content, optional) and the
	// image block (div.solenne-image). Every text arrives JSON-encoded; the description is
	// markup the host made of escaped lines joined with <br/>.
	window.vtSolennePreview = {
		childWithClass: function (element, name) {
			for (var child = element.firstElementChild; child; child = child.nextElementSibling) {
				if (child.classList.contains(name)) {
					return child;
				}
			}
			return null;
		},

		childOfTag: function (element, tag) {
			for (var child = element.firstElementChild; child; child = child.nextElementSibling) {
				if (child.tagName.toLowerCase() === tag) {
					return child;
				}
			}
			return null;
		},

		// Sets or removes target="_blank" on every slide's link, slide 0 onwards up to the first
		// missing id.
		updateOpenLinks: function (openInNewWindow) {
			for (var n = 0; ; n++) {
				var slide = document.getElementById('sn_entry_' + n);
				if (!slide) {
					return;
				}
				var block = this.childWithClass(slide, 'solenne-image');
				var link = block && this.childOfTag(block, 'a');
				if (!link) {
					continue;
				}
				if (openInNewWindow) {
					link.setAttribute('target', '_blank');
				} else {
					link.removeAttribute('target');
				}
			}
		},

		// Brings one slide to its image's new picture, texts and link. `patch`: src, width, height,
		// alt, title, description (markup), link, openLinksInNewWindow.
		patchSlide: function (id, patch) {
			var slide = document.getElementById(id);
			if (!slide) {
				return false;
			}
			var block = this.childWithClass(slide, 'solenne-image');
			if (!block) {
				return false;
			}
			var text = this.childWithClass(slide, 'solenne-content');
			var link = this.childOfTag(block, 'a');
			var image = block.querySelector('img');
			if (image) {
				window.vtThemePreview.setImageSource(image, patch.src);
				image.setAttribute('width', patch.width);
				image.setAttribute('height', patch.height);
				image.setAttribute('alt', patch.alt);
			}

			if (patch.title || patch.description) {
				if (!text) {
					text = document.createElement('div');
					text.className = 'solenne-content';
					slide.insertBefore(text, block);
				}
				var heading = this.childOfTag(text, 'h3');
				var paragraph = this.childOfTag(text, 'p');
				if (!patch.title && heading) {
					text.removeChild(heading);
				} else if (patch.title) {
					if (!heading) {
						heading = document.createElement('h3');
						text.insertBefore(heading, text.firstChild);
					}
					heading.textContent = patch.title;
				}
				if (!patch.description && paragraph) {
					text.removeChild(paragraph);
				} else if (patch.description) {
					if (!paragraph) {
						paragraph = document.createElement('p');
						text.appendChild(paragraph);
					}
					paragraph.innerHTML = patch.description;
				}
			} else if (text) {
				slide.removeChild(text);
				text = null;
			}
			block.className = text ? 'solenne-image solenne-has-content' : 'solenne-image';

			if (!patch.link && link) {
				if (image) {
					block.appendChild(image);
				}
				block.removeChild(link);
			} else if (patch.link) {
				if (!link) {
					link = document.createElement('a');
					block.appendChild(link);
					if (image) {
						link.appendChild(image);
					}
				}
				link.setAttribute('href', patch.link);
				if (patch.openLinksInNewWindow) {
					link.setAttribute('target', '_blank');
				} else {
					link.removeAttribute('target');
				}
			}
			return true;
		}
	};
