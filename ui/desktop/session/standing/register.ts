// The settings tab "处罚与申诉" shows the signed-in user's own standing with the same view
// that the suspension notice uses with its appeal token.
import { registerSettingsSlot } from '../../workspace/registry';
import { StandingView } from './StandingView';

registerSettingsSlot('penalties', StandingView);
